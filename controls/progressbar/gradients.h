#pragma once
// Colour arithmetic and gradient painters of the progress bar. Colours are plain RGB
// values with red in the low byte (0x00BBGGRR); none of these translates system colours.

#include <QImage>
#include <cstdint>
#include <vector>

using Colour = quint32;

constexpr Colour RGB(int r, int g, int b)
{
    return Colour(r & 0xFF) | Colour(g & 0xFF) << 8 | Colour(b & 0xFF) << 16;
}
constexpr int redOf(Colour c) { return int(c & 0xFF); }
constexpr int greenOf(Colour c) { return int(c >> 8 & 0xFF); }
constexpr int blueOf(Colour c) { return int(c >> 16 & 0xFF); }

// Each component raised by k, at most 255.
Colour LightenColour(Colour c, int k);
// The grey of the components' mean, to the nearest integer.
Colour GreyColour(Colour c);

// 0 when either operand is 0, otherwise a / b in single precision.
float SafeDivide(float a, float b);

// One pixel of a 24-bit device-independent bitmap: blue, green, red.
struct ColourTriple {
    quint8 blue = 0, green = 0, red = 0;
    bool operator==(const ColourTriple&) const = default;
    static ColourTriple of(Colour c) { return {quint8(blueOf(c)), quint8(greenOf(c)), quint8(redOf(c))}; }
};
// count + 1 colours from a to b in equal single-precision steps, each channel taken to
// the nearest integer (halves to even). Empty for a negative count.
std::vector<ColourTriple> ColourRamp(int count, ColourTriple a, ColourTriple b);

enum GradientFillMode { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };

// Fills the rectangle between two vertices (right and bottom edges exclusive) with a
// linear gradient: the colour runs from the first vertex's colour towards the second's
// along x (GRADIENT_FILL_RECT_H) or along y (GRADIENT_FILL_RECT_V). Channels are
// interpolated at 16 bits (component x 256) and truncated; as the second vertex's edge
// is left out, the last column or row stops one step short of its colour. Pixels
// outside the image are left out. Returns false, drawing nothing, for an unknown mode;
// an empty rectangle draws nothing.
bool gradientFillRect(QImage& image, int x1, int y1, Colour colour1, int x2, int y2, Colour colour2, int mode);

// Paints a width x height block at (left, top) one scan line at a time: each row is a
// ramp between the rows of a left and a right column ramp. The bottom row and the right
// column stop one step short of the bottom and right corner colours.
void paintFourColourGradient(QImage& image, int left, int top, int width, int height, Colour topLeft,
                             Colour topRight, Colour bottomLeft, Colour bottomRight);
