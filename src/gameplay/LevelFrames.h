#pragma once

// Frames and places the level engine and its hints share.
namespace gameplay {

inline constexpr double kBinParkedY = 1100;
inline constexpr int kUsedUpFrame = 4;

// Pieces: 2 available, 3 taken, 4 in the bin. Slots: 3 empty, 2 highlighted, 1 in place.
inline constexpr int kPieceAvailable = 2, kPieceTaken = 3, kPieceInBin = 4;
inline constexpr int kSlotInPlace = 1, kSlotHighlighted = 2, kSlotEmpty = 3;

inline constexpr int kStrokeMarksFrame = 3;
// The hand's frame with nothing in it.
inline constexpr int kHandEmpty = 1;

}  // namespace gameplay
