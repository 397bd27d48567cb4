// TELVO's closing screen: the picture that thanks the user when TELVO ends.
//
// The table is a screen image: a header of three 16-bit little-endian words
// (width 80, height 25, byte length 4000), then 25 rows of 80 cells from the
// top left, each a character byte and its attribute byte. Only the cells are
// drawn; the header documents the size. It is generated at build time from
// closing_image.art, so the picture is edited as text art, never as bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace telvo {

inline constexpr std::size_t ClosingImageHeaderBytes = 6;
inline constexpr std::size_t ClosingImageCellBytes = 80 * 25 * 2;
inline constexpr std::size_t ClosingImageBytes = ClosingImageHeaderBytes + ClosingImageCellBytes;

extern const std::array<uint8_t, ClosingImageBytes> ClosingImage;

}  // namespace telvo
