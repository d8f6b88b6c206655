#pragma once
// Colour arithmetic and the primitive drawing routines of the button faces. Colours are
// 0x00BBGGRR (red in the low byte), already translated; they draw straight into the
// button's surface (a 32-bit image), clipped to it.

#include <QImage>
#include <cmath>

namespace ButtonDrawing {

constexpr quint32 RGB(int r, int g, int b)
{
    return quint32(r & 0xFF) | quint32(g & 0xFF) << 8 | quint32(b & 0xFF) << 16;
}
constexpr quint32 White = RGB(255, 255, 255);

// A rectangle as left, top, right, bottom; right and bottom are exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    Box moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Box&) const = default;
};

// The nearest integer, halves to even.
inline int roundHalfEven(double v) { return int(std::nearbyint(v)); }

// Each channel + amount * 255, rounded and clamped; positive lightens, negative darkens.
quint32 ShiftColor(quint32 color, float amount);
// The mean of each channel, halves rounded to even.
quint32 BlendColors(quint32 color1, quint32 color2);

// The image pixel for a colour, and back.
inline QRgb toPixel(quint32 c) { return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
inline quint32 fromPixel(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }

// Direction 1 runs colour1 to colour2 from the top row to the bottom row, 0 from the left
// column to the right column.
enum GradientDirection { Horizontal = 0, Vertical = 1 };
void DrawGradient(QImage& img, int x, int y, int w, int h, quint32 color1, quint32 color2, int direction);
void FillBox(QImage& img, const Box& box, quint32 color);
// One-pixel outline of (x, y, x + w, y + h).
void FrameBox(QImage& img, int x, int y, int w, int h, quint32 color);
// One-pixel line from (x1, y1) towards (x2, y2); the end point is not drawn.
void DrawLine(QImage& img, int x1, int y1, int x2, int y2, quint32 color);
// The four pixels diagonally inside the corners: (1, 1), (1, H - 2), (W - 2, 1), (W - 2, H - 2).
void SetCornerPixels(QImage& img, quint32 color);

// The system's three-dimensional borders, as the Windows edge flags combine them. Each
// border is one pixel: the outer one on the box's outline, the inner one inside it.
enum EdgeBorders {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
};
// All four sides of `box` (the face inside is left alone), in the system colours. An inner
// border given alone lies on the outline, as the outer one would. Raised
// borders are light at the top and left (outer 3-D light, inner highlight) and dark at the
// bottom and right (outer dark shadow, inner shadow); sunken borders the other way round
// (outer shadow/highlight, inner dark shadow/3-D light). The bottom and right lines run the
// full length, so the top-right and bottom-left corners take the dark colour of a raised
// border.
void DrawEdge(QImage& img, const Box& box, int edge);
// The dotted focus rectangle: every other pixel of the box's outline inverted, those whose
// x + y is even, as a checkered brush aligned to the surface draws it.
void DrawFocusRect(QImage& img, const Box& box);

}  // namespace ButtonDrawing
