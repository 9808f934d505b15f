/*
 * Gives each kind of engine finding a fixed number, grouped by its leading digit: 0x1 general, 0x3
 * for V1 to V3, 0x4 mainly for V4. checkDrawingLimits, for one, hands its constant to makeProblem,
 * and the catalogue later finds severity and texts by that number. The catalogue spells the
 * numbers out as literals, so a code changed here must change there too.
 */
#pragma once

#include <cstdint>

namespace quorvel::codes {

// Catalogue codes of every engine's findings; their texts come from the problem catalogue only.
constexpr std::int32_t kUseNewerEngine = 0x10001;
// Every engine: the drawing passes a size limit (fold/limits).
constexpr std::int32_t kDielineTooComplex = 0x10002;

// Engines V1 to V3.
constexpr std::int32_t kMisalignedElements = 0x30001;
constexpr std::int32_t kElementsTooSmall = 0x30002;
constexpr std::int32_t kCreaseLineIssue = 0x30003;
constexpr std::int32_t kTriangulationFailed = 0x30004;
// Shares its catalogue title with kTriangulationFailed; the descriptions tell the two apart.
constexpr std::int32_t kTriangleLimit = 0x30005;
constexpr std::int32_t kOutsideHoleOrCut = 0x30006;
constexpr std::int32_t kIntersectingHoles = 0x30007;
constexpr std::int32_t kImpossibleShape = 0x30008;

// Engine V4 (V1 reports some of them too).
constexpr std::int32_t kLayoutIsEmpty = 0x40001;
constexpr std::int32_t kOverlappingElements = 0x40002;
constexpr std::int32_t kCreaseNotStraight = 0x40003;
constexpr std::int32_t kAlmostVertical = 0x40004;
constexpr std::int32_t kAlmostHorizontal = 0x40005;
constexpr std::int32_t kNoCreaseLines = 0x40006;
constexpr std::int32_t kInvalidCreaseLine = 0x40007;
constexpr std::int32_t kHangingEndMoved = 0x40008;
constexpr std::int32_t kHangingEndExtended = 0x40009;
constexpr std::int32_t kPointsTooClose = 0x4000A;
constexpr std::int32_t kNoMainOutline = 0x4000B;
constexpr std::int32_t kUnexpectedError = 0x4000C;
constexpr std::int32_t kSeparateElement = 0x4000D;
constexpr std::int32_t kHangingOutside = 0x4000E;
constexpr std::int32_t kHangingInHole = 0x4000F;
// The numbering is hexadecimal, so 0x4000F is followed by 0x40010.
constexpr std::int32_t kHangingWithCreases = 0x40010;
constexpr std::int32_t kNestedElement = 0x40011;
// Informative: its text points out the outline that was detected, at warning level.
constexpr std::int32_t kMainOutline = 0x40012;
constexpr std::int32_t kPathNotClosed = 0x40013;
constexpr std::int32_t kCreaseInMainOutline = 0x40014;
constexpr std::int32_t kImpossibleCreaseLine = 0x40015;
constexpr std::int32_t kBrokenShape = 0x40016;
constexpr std::int32_t kMultipleAnchors = 0x40017;
constexpr std::int32_t kInvalidAnchor = 0x40018;
constexpr std::int32_t kInconsistentCreases = 0x40019;

} // namespace quorvel::codes
