// Rectangular frames of line-drawing characters, drawn through the console.
#pragma once

#include <cstdint>

constexpr int16_t frame_single = 1;
constexpr int16_t frame_double = 2;

void draw_frame(int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t style);
