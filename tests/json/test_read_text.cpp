#include "json/text_in.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zv::json {
namespace {

TEST(JsonParseValue, KeepsLastOfRepeatedKeysInByteOrder) {
    auto v = parse_value(R"( {"b":1,"a":[true,null,"x"],"b":-2} )");
    ASSERT_TRUE(v) << v.error().to_string();
    const auto& object = v->as<Object>();
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.begin()->first, "a");
    EXPECT_EQ(object.at("b"), Value(std::int64_t{-2}));
    EXPECT_EQ(object.at("a"), Value(Array{Value(true), Value(), Value("x")}));
}

}  // namespace
}  // namespace zv::json
