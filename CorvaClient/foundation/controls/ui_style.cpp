/*
 * Supplies the font, frame and input helpers that the client's own widgets call. Fonts asked for
 * by a Windows name reach a CJK family through Qt's substitution table, which is filled once.
 * Frames are drawn as filled one-pixel strips, and FitWholeText leaves a connection on the edit
 * that goes on working after the call returns.
 */
#include "CorvaClient/foundation/controls/ui_style.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QStyle>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

namespace controls {

namespace {

// In order of preference; the first one installed wins, the rest stay as
// fall-backs for glyphs the first lacks.
const QStringList kCjkFamilies = {
    QStringLiteral("WenQuanYi Zen Hei"),
    QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Noto Serif CJK SC"),
    QStringLiteral("AR PL UMing CN"),
};

}  // namespace

void InstallFontSubstitutions() {
    // The initialiser of this local static runs on the first call only, so later calls add nothing
    // to the table.
    static const bool installed = [] {
        for (const QString& alias :
             {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"), QStringLiteral("NSimSun")})
            QFont::insertSubstitutions(alias, kCjkFamilies);
        return true;
    }();
    (void)installed;
}

QFont SongTiFont(int pointSize) {
    InstallFontSubstitutions();
    return QFont(QStringLiteral("宋体"), pointSize);
}

void FrameRect(QPainter& painter, const QRect& r, const QColor& color) {
    // Lets DrawFlatFrame shrink its rectangle without checks: at height 4 the innermost one has
    // height 0 and draws nothing.
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

void DrawFlatFrame(QPainter& painter, const QRect& r, const QColor& border, const QColor& inner) {
    FrameRect(painter, r, border);
    FrameRect(painter, r.adjusted(1, 1, -1, -1), inner);
    FrameRect(painter, r.adjusted(2, 2, -2, -2), inner);
}

bool SwallowRightButton(bool disabled, QMouseEvent* event) {
    if (!disabled || event->button() != Qt::RightButton) return false;
    event->accept();
    return true;
}

bool SwallowRightButton(bool disabled, QContextMenuEvent* event) {
    // A context-menu request can come from the keyboard as well, so there is no button to test
    // here.
    if (!disabled) return false;
    event->accept();
    return true;
}

namespace {

int WidthForText(const QLineEdit* edit, const QString& text) {
    // A 80-pixel text with no margins and a frame of 2 needs 80 + 4 + 4 + 1 = 89 pixels.
    const QMargins margins = edit->textMargins();
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    // A line edit keeps two pixels beside its text on either side, and the
    // caret needs one more behind the last character.
    return edit->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * frame + 2 * 2 + 1;
}

}  // namespace

void FitWholeText(QLineEdit* edit, const QString& sample) {
    const auto fit = [edit, sample] {
        // The present minimum takes part in the maximum, so the field grows with longer text but
        // never shrinks back.
        edit->setMinimumWidth(std::max({edit->minimumWidth(), WidthForText(edit, sample), WidthForText(edit, edit->text())}));
    };
    fit();
    // The edit is also the context object, so the connection ends with it; the lambda holds its
    // own copy of sample.
    QObject::connect(edit, &QLineEdit::textChanged, edit, fit);
}

}  // namespace controls
