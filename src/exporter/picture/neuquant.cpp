#include "exporter/picture/neuquant.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace zv::exporter {
namespace {

// Learning runs in fixed point: colours carry kNetBiasShift extra bits, frequencies and biases
// kIntBiasShift, the learning rate kAlphaBiasShift and the neighbourhood falloff kRadBiasShift.
constexpr int kNetSize = static_cast<int>(kNeuQuantColours);
constexpr int kNetBiasShift = 4;
constexpr int kCycles = 100;
constexpr int kIntBiasShift = 16;
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kInitRadius = kNetSize >> 3;
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDecrease = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + kRadBiasShift);
// Sampling strides: the first that does not divide the pixel count, so the sample never repeats
// one column of the picture.
constexpr std::array<std::size_t, 4> kPrimes = {499, 491, 487, 503};
// Below this many pixels every pixel is learned from, one after another.
constexpr std::size_t kMinSampledPixels = 503;

struct Neuron {
    int colour[3];  // R, G, B in fixed point while learning, plain bytes afterwards
    int index;      // the palette entry once the network is sorted
};

class Network {
public:
    Network() {
        for (int i = 0; i < kNetSize; ++i) {
            const int start = (i << (kNetBiasShift + 8)) / kNetSize;
            neurons_[i] = {{start, start, start}, i};
            freq_[i] = kIntBias / kNetSize;
            bias_[i] = 0;
        }
    }

    void learn(const zv::image::RgbaImage& image, int sampling_factor) {
        const std::size_t pixels = std::size_t{image.width} * image.height;
        if (pixels == 0) return;
        std::size_t stride = 1;
        if (pixels >= kMinSampledPixels) {
            stride = kPrimes.back();
            for (const auto prime : kPrimes) {
                if (pixels % prime != 0) {
                    stride = prime;
                    break;
                }
            }
        } else {
            sampling_factor = 1;
        }
        const int alpha_decrease = 30 + (sampling_factor - 1) / 3;
        const std::size_t samples = pixels / static_cast<std::size_t>(sampling_factor);
        const std::size_t delta = std::max<std::size_t>(1, samples / kCycles);
        int alpha = kInitAlpha;
        int radius = kInitRadius * kRadiusBias;
        int rad = radius_of(radius);
        set_rad_power(rad, alpha);

        std::size_t position = 0;
        for (std::size_t i = 1; i <= samples; ++i) {
            const std::uint8_t* p = image.pixels.data() + position * 4;
            const int c[3] = {p[0] << kNetBiasShift, p[1] << kNetBiasShift, p[2] << kNetBiasShift};
            const int winner = contest(c);
            move_towards(neurons_[winner], c, alpha, kInitAlpha);
            if (rad > 0) move_neighbours(rad, winner, c);
            position += stride;
            if (position >= pixels) position -= pixels;
            if (i % delta == 0) {
                alpha -= alpha / alpha_decrease;
                radius -= radius / kRadiusDecrease;
                rad = radius_of(radius);
                set_rad_power(rad, alpha);
            }
        }
    }

    // Back to plain colours, sorted by green with an index on green for the nearest-colour search.
    void finish() {
        for (auto& n : neurons_) {
            for (int& v : n.colour) v = std::clamp((v + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255);
        }
        std::sort(neurons_.begin(), neurons_.end(),
                  [](const Neuron& a, const Neuron& b) { return a.colour[1] < b.colour[1]; });
        int previous_green = 0;
        int start = 0;
        for (int i = 0; i < kNetSize; ++i) {
            const int green = neurons_[i].colour[1];
            if (green != previous_green) {
                const int middle = (start + i) >> 1;
                for (int g = previous_green; g < green; ++g) green_index_[g] = middle;
                previous_green = green;
                start = i;
            }
        }
        const int middle = (start + kNetSize - 1) >> 1;
        for (int g = previous_green; g < 256; ++g) green_index_[g] = middle;
    }

    void fill_palette(IndexedImage& out) const {
        for (const auto& n : neurons_) {
            out.palette[static_cast<std::size_t>(n.index)] = {static_cast<std::uint8_t>(n.colour[0]),
                                                              static_cast<std::uint8_t>(n.colour[1]),
                                                              static_cast<std::uint8_t>(n.colour[2])};
        }
    }

    // The palette entry nearest to the colour (sum of channel distances), searching outward from
    // the colour's green in both directions of the sorted network.
    std::uint8_t nearest(int r, int g, int b) const {
        int best_distance = 1000;
        int best = 0;
        // Looks at one neuron, `beyond` being how far its green lies past the colour's in the
        // direction of the search; false once it, and so every neuron further on, is too far.
        const auto consider = [&](const Neuron& n, int beyond) {
            if (beyond >= best_distance) return false;
            const int distance = std::abs(beyond) + std::abs(n.colour[0] - r) + std::abs(n.colour[2] - b);
            if (distance < best_distance) {
                best_distance = distance;
                best = n.index;
            }
            return true;
        };
        int up = green_index_[g];
        int down = up - 1;
        while (up < kNetSize || down >= 0) {
            if (up < kNetSize) up = consider(neurons_[up], neurons_[up].colour[1] - g) ? up + 1 : kNetSize;
            if (down >= 0) down = consider(neurons_[down], g - neurons_[down].colour[1]) ? down - 1 : -1;
        }
        return static_cast<std::uint8_t>(best);
    }

private:
    static int radius_of(int radius) {
        const int rad = radius >> kRadiusBiasShift;
        return rad <= 1 ? 0 : rad;
    }

    void set_rad_power(int rad, int alpha) {
        for (int i = 0; i < rad; ++i) {
            rad_power_[i] = alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
        }
    }

    static void move_towards(Neuron& n, const int (&c)[3], int amount, int scale) {
        for (int k = 0; k < 3; ++k) n.colour[k] -= (amount * (n.colour[k] - c[k])) / scale;
    }

    void move_neighbours(int rad, int centre, const int (&c)[3]) {
        const int low = std::max(centre - rad, -1);
        const int high = std::min(centre + rad, kNetSize);
        int up = centre + 1;
        int down = centre - 1;
        int m = 1;
        while (up < high || down > low) {
            const int amount = rad_power_[m++];
            if (up < high) move_towards(neurons_[up++], c, amount, kAlphaRadBias);
            if (down > low) move_towards(neurons_[down--], c, amount, kAlphaRadBias);
        }
    }

    // The neuron that wins the colour: the nearest once each neuron's bias is counted, which holds
    // back neurons that win too often so that rare colours keep a neuron of their own. The nearest
    // neuron itself is credited with the win.
    int contest(const int (&c)[3]) {
        int best_distance = std::numeric_limits<int>::max();
        int best_biased_distance = best_distance;
        int best = 0;
        int best_biased = 0;
        for (int i = 0; i < kNetSize; ++i) {
            const auto& n = neurons_[i].colour;
            const int distance = std::abs(n[0] - c[0]) + std::abs(n[1] - c[1]) + std::abs(n[2] - c[2]);
            if (distance < best_distance) {
                best_distance = distance;
                best = i;
            }
            const int biased = distance - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
            if (biased < best_biased_distance) {
                best_biased_distance = biased;
                best_biased = i;
            }
            const int beta_freq = freq_[i] >> kBetaShift;
            freq_[i] -= beta_freq;
            bias_[i] += beta_freq << kGammaShift;
        }
        freq_[best] += kBeta;
        bias_[best] -= kBetaGamma;
        return best_biased;
    }

    std::array<Neuron, kNetSize> neurons_;
    std::array<int, kNetSize> freq_;
    std::array<int, kNetSize> bias_;
    std::array<int, kInitRadius> rad_power_{};
    std::array<int, 256> green_index_{};
};

// Pictures on screen repeat few colours many times: remembering the last answers per colour
// spares most nearest-colour searches.
class NearestCache {
public:
    explicit NearestCache(const Network& network) : network_(network), keys_(kSlots, kEmpty), values_(kSlots) {}

    std::uint8_t lookup(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
        const std::uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        if (keys_[slot] != key) {
            keys_[slot] = key;
            values_[slot] = network_.nearest(r, g, b);
        }
        return values_[slot];
    }

private:
    static constexpr int kSlotBits = 16;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // no colour has this key

    const Network& network_;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint8_t> values_;
};

}  // namespace

IndexedImage quantise_neuquant(const zv::image::RgbaImage& image, int sampling_factor) {
    Network network;
    network.learn(image, std::clamp(sampling_factor, 1, 30));
    network.finish();

    IndexedImage out{image.width, image.height, {}, {}};
    network.fill_palette(out);
    const std::size_t pixels = std::size_t{image.width} * image.height;
    out.indices.resize(pixels);
    NearestCache cache(network);
    const std::uint8_t* p = image.pixels.data();
    for (std::size_t i = 0; i < pixels; ++i, p += 4) out.indices[i] = cache.lookup(p[0], p[1], p[2]);
    return out;
}

}  // namespace zv::exporter
