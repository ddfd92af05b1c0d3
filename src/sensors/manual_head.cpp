#include "sensors/manual_head.h"

#include <array>

namespace tarvix {
namespace {

// Indexed by preset - 1; laid out like a numeric keypad, the face of the
// figure looking towards the key's position (5 straight ahead). They are not
// unit quaternions: the overlay normalises whatever it draws.
constexpr std::array<Quaternion, 9> kPresets = {{
    {0.9f, 0.4f, -0.04f, -0.36f},   // 1 down and left
    {0.9f, 0.4f, 0.0f, 0.0f},       // 2 down
    {0.9f, 0.4f, 0.04f, 0.36f},     // 3 down and right
    {0.9f, 0.0f, 0.0f, -0.4f},      // 4 left
    {0.99f, 0.0f, 0.0f, 0.0f},      // 5 straight ahead
    {0.9f, 0.0f, 0.0f, 0.4f},       // 6 right
    {0.9f, -0.4f, -0.04f, -0.28f},  // 7 up and left
    {0.9f, -0.4f, 0.0f, 0.0f},      // 8 up
    {0.9f, -0.4f, 0.04f, 0.28f},    // 9 up and right
}};
constexpr int kStraightAhead = 5;

// 1, 2 or 3 for a coordinate inside (start, start + length]; 0 outside.
int third(long long start, long long length, long long v) {
    if (v <= start || v > start + length) return 0;
    if (v <= start + length / 3) return 1;
    if (v <= start + (2 * length) / 3) return 2;
    return 3;
}

}  // namespace

Quaternion headPreset(int n) {
    if (n < 1 || n > 9) n = kStraightAhead;
    return kPresets[n - 1];
}

void setHeadPreset(HeadOrientation& orientation, int n) {
    orientation.writeHead(headPreset(n));
}

int presetForClick(const Rect& picture, int x, int y) {
    const int column = third(picture.x, picture.width, x);
    const int row = third(picture.y, picture.height, y);
    if (column == 0 || row == 0) return kStraightAhead;
    return (3 - row) * 3 + column;  // top row 7 8 9, bottom row 1 2 3
}

}  // namespace tarvix
