/*
 * Builds a new AppSettings from the argument alone, without consulting current settings.
 */
#include "model/read_settings.hpp"

namespace zv::model {

Result<AppSettings, json::ReadError> read_app_settings(const json::Value& argument) {
    return json::read_from_value<AppSettings>(argument);
}

}  // namespace zv::model
