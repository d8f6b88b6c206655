#include "countlabel.h"

#include "serverpictures.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <cmath>
#include <cstring>

namespace {

const QString Digits = QStringLiteral("0123456789");

// Numbers that put every digit beside others, checked against the toolkit's own rendering.
const QString CheckedNumbers[] = {"0123456789", "9876543210", "7", "2147483647", "1111188888", "4096"};

// A width the toolkit lays out in whole pixels, so pieces side by side land where it would.
std::optional<int> wholePixels(qreal width)
{
    const qreal rounded = std::round(width);
    if (std::abs(width - rounded) > 1e-6 || rounded <= 0)
        return std::nullopt;
    return int(rounded);
}

// The columns where two pictures of one size differ, as [first, last]; first > last where none do.
std::pair<int, int> changedColumns(const QImage& now, const QImage& before)
{
    int first = now.width(), last = -1;
    for (int y = 0; y < now.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        int x = 0;
        while (x < first && a[x] == b[x])
            ++x;
        first = std::min(first, x);
        int z = now.width() - 1;
        while (z > last && a[z] == b[z])
            --z;
        last = std::max(last, z);
    }
    return {first, last};
}

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

CountLabel::CountLabel(const QString& words, QWidget* parent) : Label({}, parent), words_(words)
{
    // On an X server the label is a window of its own that the server draws; the toolkit sends
    // it paint events for exposures only and never paints it into the window's backing store.
    if (ServerPictures::servesThisSession()) {
        paintsOnServer_ = true;
        paintOwnWindow(this);
    }
}

CountLabel::~CountLabel() = default;

void CountLabel::showText(const QString& caption)
{
    shown_ = caption;
    if (!paintsOnServer_)
        Label::showText(caption);
    else if (isVisible() && readyOnServer())
        drawOnServer();
}

void CountLabel::paintEvent(QPaintEvent* event)
{
    onServer_ = {};  // an exposure: the server lost the pixels
    if (!paintsOnServer_)
        Label::paintEvent(event);
    else if (readyOnServer())
        drawOnServer();
}

QPaintEngine* CountLabel::paintEngine() const
{
    return paintsOnServer_ ? nullptr : Label::paintEngine();
}

void CountLabel::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange
        || type == QEvent::EnabledChange)
        forgetPieces();
    Label::changeEvent(event);
}

void CountLabel::resizeEvent(QResizeEvent* event)
{
    forgetPieces();
    Label::resizeEvent(event);
}

void CountLabel::forgetPieces()
{
    pieces_ = Pieces::Unmeasured;
}

// The server draws this label's window; where it cannot, the toolkit paints the label from now on.
bool CountLabel::readyOnServer()
{
    switch (server_.follow(internalWinId())) {
    case ServerWindow::Change::None:
        return true;
    case ServerWindow::Change::NewWindow:
        pieces_ = Pieces::Unmeasured;
        onServer_ = {};
        return true;
    case ServerWindow::Change::NotServed:
        paintByToolkit();
        return false;
    case ServerWindow::Change::NoWindow:
        break;
    }
    return false;
}

void CountLabel::paintByToolkit()
{
    paintsOnServer_ = false;
    setAttribute(Qt::WA_PaintOnScreen, false);
    Label::showText(shown_);
    update();
}

// The text is laid out at fractional advances and each glyph drawn at its place rounded to a
// pixel. Every digit has the same advance, so after a few digits (`period_`) the places repeat
// shifted by whole pixels: a digit's picture depends only on the digit and on its place within
// the period. The pieces are, for each digit, the words followed by that digit a period long,
// rendered once; the label's background is one colour.
bool CountLabel::measurePieces()
{
    renderWidth_ = width();
    if (!autoFillBackground() || devicePixelRatioF() != 1.0)
        return false;
    const QFontMetricsF metrics(font());
    digitAdvance_ = metrics.horizontalAdvance(QChar(u'0'));
    for (const QChar c : Digits)
        if (metrics.horizontalAdvance(c) != digitAdvance_ || digitAdvance_ <= 0)
            return false;
    period_ = 0;
    for (int digits = 1; digits <= 16 && !period_; ++digits)
        if (wholePixels(digits * digitAdvance_))
            period_ = digits;
    if (!period_)
        return false;
    textLeft_ = textRect().left();
    wordsAdvance_ = metrics.horizontalAdvance(words_);
    renderWidth_ = std::max(width(), digitPlace(std::max<int>(Digits.size(), period_)) + 2);
    const int h = height();
    piecesPicture_ = QImage(digitPlace(period_), h * int(Digits.size()), QImage::Format_RGB32);
    QPainter painter(&piecesPicture_);
    for (int digit = 0; digit < Digits.size(); ++digit)
        painter.drawImage(QPoint(0, digit * h), rendered(words_ + QString(period_, Digits[digit])));
    return true;
}

// Where the digit in place `index` after the words begins.
int CountLabel::digitPlace(int index) const
{
    const int periods = index / period_, within = index % period_;
    return textLeft_ + int(std::round(wordsAdvance_ + within * digitAdvance_))
           + periods * int(std::round(period_ * digitAdvance_));
}

// Checked against the toolkit's own rendering of captions that put every digit beside others.
bool CountLabel::piecesAddUp() const
{
    for (const QString& number : CheckedNumbers)
        if (composed(words_ + number) != rendered(words_ + number))
            return false;
    return composed({}) == rendered({});
}

std::optional<std::vector<CountLabel::Step>> CountLabel::plan(const QString& caption) const
{
    const int h = height();
    std::vector<Step> steps;
    int right = 0;
    if (!caption.isEmpty()) {
        if (pieces_ != Pieces::AddUp)
            return std::nullopt;
        const QStringView number = QStringView(caption).mid(words_.size());
        if (!caption.startsWith(words_) || !allDigits(number) || number.size() > 64)
            return std::nullopt;
        right = digitPlace(0);
        steps.push_back({false, QRect(0, 0, right, h), {0, 0}});
        for (int index = 0; index < number.size(); ++index) {
            const int digit = number[index].unicode() - u'0';
            const int within = index % period_;
            const int from = digitPlace(within), to = digitPlace(within + 1);
            steps.push_back({false, QRect(from, digit * h, to - from, h), {right, 0}});
            right += to - from;
        }
    }
    if (right < width())
        steps.push_back({true, QRect(right, 0, width() - right, h), {right, 0}});
    return steps;
}

QRect CountLabel::textRect() const
{
    QRect text = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indentation = indent();
    if (indentation < 0 && frameWidth())
        indentation = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    text.setLeft(text.left() + std::max(indentation, 0));
    return text;
}

// The caption drawn as the toolkit's label draws its plain text: in its text rectangle (the
// contents less margin and indent), by the style, in the label's palette and font.
QImage CountLabel::rendered(const QString& caption) const
{
    // One image kept for the captions of a run: no allocation for each.
    const QSize size(std::max(width(), renderWidth_), height());
    if (canvas_.size() != size)
        canvas_ = QImage(size, QImage::Format_RGB32);
    QImage& image = canvas_;
    image.fill(background());
    QRect text = textRect();
    text.setRight(image.width() - 1);  // wider than the label where the pieces need it
    QStyleOption option;
    option.initFrom(this);
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextForceLeftToRight;
    QPainter painter(&image);
    painter.setFont(font());
    style()->drawItemText(&painter, text, flags, option.palette, isEnabled(), caption, foregroundRole());
    painter.end();
    return image;
}

QImage CountLabel::composed(const QString& caption) const
{
    const std::optional<std::vector<Step>> steps = plan(caption);
    if (!steps)
        return {};
    QImage image(std::max(width(), renderWidth_), height(), QImage::Format_RGB32);
    image.fill(background());
    QPainter painter(&image);
    for (const Step& step : *steps) {
        if (step.fill)
            painter.fillRect(step.part, background());
        else
            painter.drawImage(step.at, piecesPicture_, step.part);
    }
    return image;
}

// The words and the ten digits laid out once, on the image the captions are drawn on, as the
// label's painter lays out a caption: a count's glyphs are then the words' as they stand and,
// at each place of the number, a digit's glyph one digit advance after the place before.
bool CountLabel::shapeGlyphs()
{
    if (!autoFillBackground() || devicePixelRatioF() != 1.0)
        return false;
    rendered({});  // the canvas at the label's size
    QTextLayout layout(words_ + Digits, font(), &canvas_);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return false;
    line.setPosition({0, 0});
    layout.endLayout();
    wordsGlyphs_ = layout.glyphRuns(0, int(words_.size()));
    const QList<QGlyphRun> digits = layout.glyphRuns(int(words_.size()), int(Digits.size()));
    if (digits.size() != 1 || digits[0].glyphIndexes().size() != Digits.size())
        return false;
    const QList<QPointF> places = digits[0].positions();
    const QPointF firstDigit = places[0];
    digitAdvance_ = places[1].x() - firstDigit.x();
    for (int digit = 0; digit < Digits.size(); ++digit) {
        digitGlyph_[digit] = digits[0].glyphIndexes()[digit];
        if (places[digit] != QPointF(firstDigit.x() + digit * digitAdvance_, firstDigit.y()))
            return false;
    }
    for (int index = 0; index < MostDigits; ++index)
        digitPlaces_[index] = QPointF(firstDigit.x() + index * digitAdvance_, firstDigit.y());
    countGlyphs_ = QGlyphRun();
    countGlyphs_.setRawFont(digits[0].rawFont());
    textOrigin_ = textRect().topLeft();
    // Where the words' ink ends, a pixel of smoothing beside it: a band right of it leaves them out.
    qreal wordsRight = 0;
    for (const QGlyphRun& run : std::as_const(wordsGlyphs_))
        wordsRight = std::max(wordsRight, run.boundingRect().right());
    wordsInkEnd_ = int(std::ceil(textOrigin_.x() + wordsRight)) + 1;
    // The style draws a label's text in its text role's brush, at the width of a new painter's pen.
    QStyleOption style;
    style.initFrom(this);
    glyphBackground_ = background();
    // The glyphs' canvas keeps its painter from count to count: starting a painter costs more
    // than drawing a band.
    glyphPainter_.reset();
    glyphCanvas_ = QImage(canvas_.size(), QImage::Format_RGB32);
    glyphCanvas_.fill(glyphBackground_);
    canvasNumber_ = QString();
    glyphPainter_ = std::make_unique<QPainter>(&glyphCanvas_);
    glyphPainter_->setPen(QPen(style.palette.brush(foregroundRole()), QPen().widthF()));
    return true;
}

// Each drawn after the one before, as counts follow one another, against the toolkit's rendering.
bool CountLabel::glyphsAddUp() const
{
    std::vector<QImage> expected;
    for (const QString& number : CheckedNumbers)
        expected.push_back(rendered(words_ + number).copy());
    for (size_t i = 0; i < expected.size(); ++i)
        if (fromGlyphs(words_ + CheckedNumbers[i]) != expected[i])
            return false;
    return true;
}

// Where a number's picture differs from the one the canvas shows: from an advance before the
// first digit that changed to the right end (a digit's ink stays within an advance of its place;
// the check of the glyphs against the toolkit's rendering, number after number, holds us to it).
// The whole canvas where it shows something else; empty where it shows this number.
QRect CountLabel::changedBand(QStringView number) const
{
    const QRect whole = glyphCanvas_.rect();
    if (canvasNumber_.isNull())
        return whole;
    qsizetype same = 0;
    while (same < number.size() && same < canvasNumber_.size() && number[same] == canvasNumber_[same])
        ++same;
    if (same == number.size() && same == canvasNumber_.size())
        return {};
    const int left = int(std::floor(textOrigin_.x() + digitPlaces_[size_t(same)].x() - digitAdvance_)) - 1;
    return whole & QRect(left, 0, whole.width() - left, whole.height());
}

// No text is laid out here: the glyphs are drawn where the layout of the words and digits put
// them, in the pen the label's style draws its text with.
QImage CountLabel::fromGlyphs(const QString& caption) const
{
    const QImage* drawn = drawGlyphs(caption);
    return drawn ? drawn->copy() : QImage();
}

// The glyph canvas with the caption drawn on it; nothing where fromGlyphs has no picture. The
// canvas is drawn on again for the next caption.
const QImage* CountLabel::drawGlyphs(const QString& caption) const
{
    if (pieces_ != Pieces::Glyphs || !caption.startsWith(words_))
        return nullptr;
    const QStringView number = QStringView(caption).mid(words_.size());
    if (!allDigits(number) || number.size() > MostDigits)
        return nullptr;
    for (int index = 0; index < number.size(); ++index)
        countGlyphIndexes_[index] = digitGlyph_[number[index].unicode() - u'0'];
    countGlyphs_.setRawData(countGlyphIndexes_.data(), digitPlaces_.data(), int(number.size()));
    // Only the band where the picture changes is drawn again, the rest of the canvas kept.
    const QRect band = changedBand(number);
    if (band.isEmpty())
        return &glyphCanvas_;
    QPainter& painter = *glyphPainter_;
    painter.setClipRect(band);
    painter.fillRect(band, glyphBackground_);
    if (band.left() < wordsInkEnd_)
        for (const QGlyphRun& run : wordsGlyphs_)
            painter.drawGlyphRun(textOrigin_, run);
    if (!number.isEmpty())
        painter.drawGlyphRun(textOrigin_, countGlyphs_);
    canvasNumber_ = number.toString();
    return &glyphCanvas_;
}

QColor CountLabel::background() const
{
    return palette().color(backgroundRole());
}

// The pieces are measured and sent to the server with the first count, not at start-up.
void CountLabel::drawOnServer()
{
    if (pieces_ == Pieces::Unmeasured && !shown_.isEmpty()) {
        pieces_ = Pieces::Apart;
        if (measurePieces()) {
            pieces_ = Pieces::AddUp;
            if (!piecesAddUp() || (piecesOnServer_ = server_->add(piecesPicture_)) < 0)
                pieces_ = Pieces::Apart;
        }
        if (pieces_ == Pieces::Apart) {  // each caption is rendered at the label's own width
            piecesPicture_ = {};
            renderWidth_ = width();
            if (shapeGlyphs()) {
                pieces_ = Pieces::Glyphs;
                if (!glyphsAddUp())
                    pieces_ = Pieces::Apart;
            }
        }
    }
    if (const std::optional<std::vector<Step>> steps = plan(shown_)) {
        onServer_ = {};
        for (const Step& step : *steps) {
            if (step.fill)
                server_->fill(step.part, background().rgb());
            else
                server_->draw(piecesOnServer_, step.part, step.at);
        }
    } else {
        // Pieces that would not add up: the caption from its glyphs; other words: the toolkit's
        // own rendering.
        if (const QImage* glyphs = drawGlyphs(shown_))
            putChanged(*glyphs);
        else
            putChanged(rendered(shown_));
    }
    server_->send();
}

// Only the columns that differ from the caption the server holds go: a new count mostly
// changes its last digits, a few pixels wide of the label's width.
void CountLabel::putChanged(const QImage& caption)
{
    if (onServer_.size() != caption.size() || onServer_.format() != caption.format() || caption.depth() != 32) {
        server_->put(caption, {0, 0});
        onServer_ = caption.copy();  // the caption may be the canvas that the next one is drawn on
        return;
    }
    const auto [first, last] = changedColumns(caption, onServer_);
    if (first > last)
        return;
    const QImage band = caption.copy(first, 0, last - first + 1, caption.height());
    server_->put(band, {first, 0});
    // The server now holds the band over what it held: only those columns are copied here.
    const size_t bytes = size_t(band.width()) * 4;
    for (int y = 0; y < band.height(); ++y)
        std::memcpy(onServer_.scanLine(y) + size_t(first) * 4, band.constScanLine(y), bytes);
}
