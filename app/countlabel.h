#pragma once
// The click count's label ("已点击的次数:1234"). While clicking its caption changes thirty times
// a second. Where the window is on an X server the label is drawn there from one picture the
// toolkit renders once (the words before the number and the ten digits): a new count is a few
// copies made by the server, with nothing painted here and no image sent. Where the pieces
// would not add up exactly to the toolkit's own rendering of a caption in the font in use, each
// caption is drawn here from glyphs shaped once and sent as an image. Elsewhere it paints as any
// label does.

#include "serverpictures.h"
#include "widgets.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QList>
#include <array>
#include <memory>
#include <optional>
#include <vector>


class CountLabel : public Label {
    Q_OBJECT
public:
    // `words` is the text before the number.
    CountLabel(const QString& words, QWidget* parent = nullptr);
    ~CountLabel() override;

    // The caption the screen shows (or shows at its next exposure).
    QString shownText() const { return shown_; }
    bool drawnByServer() const { return bool(server_); }
    // Counts are put together on the server from pieces sent once (else each is sent whole).
    bool drawnFromPieces() const { return pieces_ == Pieces::AddUp; }
    // Else each count is drawn from glyphs shaped once, with no text laid out for it.
    bool drawnFromGlyphs() const { return pieces_ == Pieces::Glyphs; }

    // How a caption is put together from the pieces: copies of parts of the pieces' picture
    // and fills with the background. None for a caption not made of the words and digits.
    struct Step {
        bool fill;
        QRect part;  // of the pieces' picture; for a fill, the area
        QPoint at;
    };
    std::optional<std::vector<Step>> plan(const QString& caption) const;
    // The toolkit's own rendering of a caption, as a label like this one paints it.
    QImage rendered(const QString& caption) const;
    // The caption put together from the pieces as the server would.
    QImage composed(const QString& caption) const;
    // The caption drawn from the glyphs shaped once; null for a caption not made of the words
    // and digits, or where there are no such glyphs.
    QImage fromGlyphs(const QString& caption) const;

protected:
    void showText(const QString& caption) override;
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool measurePieces();
    int digitPlace(int index) const;
    bool piecesAddUp() const;
    bool shapeGlyphs();
    bool glyphsAddUp() const;
    QRect changedBand(QStringView number) const;
    const QImage* drawGlyphs(const QString& caption) const;
    void forgetPieces();
    QColor background() const;
    QRect textRect() const;
    bool readyOnServer();
    void paintByToolkit();
    void drawOnServer();
    void putChanged(const QImage& caption);

    QString words_;
    QString shown_;
    bool paintsOnServer_ = false;  // this label's window is drawn by the server, not the toolkit
    // The pieces: a row per digit 0 to 9, each the words and then that digit `period_` times.
    // Where they would not add up to the toolkit's rendering, each caption is rendered whole.
    enum class Pieces { Unmeasured, AddUp, Glyphs, Apart } pieces_ = Pieces::Unmeasured;
    QImage piecesPicture_;
    mutable QImage canvas_;  // the toolkit's renderings
    // The captions drawn from the glyphs, each over the one before, with a painter kept on it.
    mutable QImage glyphCanvas_;
    std::unique_ptr<QPainter> glyphPainter_;
    mutable QString canvasNumber_;  // the number fromGlyphs last drew on the glyph canvas; null: none yet
    int textLeft_ = 0, period_ = 1, renderWidth_ = 0;
    qreal wordsAdvance_ = 0, digitAdvance_ = 0;
    // The glyphs: the words' runs placed as the toolkit lays them out, and each digit's glyph,
    // placed at the digits' one advance after the first digit's place.
    QList<QGlyphRun> wordsGlyphs_;
    std::array<quint32, 10> digitGlyph_{};
    // What a count needs, made once: the digits' places, the pen, where the text begins, and a
    // run whose glyphs are set in place for each count (no allocation, no text laid out).
    static constexpr int MostDigits = 64;
    std::array<QPointF, MostDigits> digitPlaces_;
    mutable std::array<quint32, MostDigits> countGlyphIndexes_{};
    mutable QGlyphRun countGlyphs_;
    QColor glyphBackground_;
    QPointF textOrigin_;
    int wordsInkEnd_ = 0;
    ServerWindow server_;
    int piecesOnServer_ = -1;
    QImage onServer_;  // the caption the server holds, when it was sent whole; null: not known
};
