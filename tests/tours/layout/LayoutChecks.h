/*
 * Layout tours use these checks to find the offscreen screen of a given size and to verify that
 * every text in a window fits its widget. Screens lists the sizes each tour loops over, and
 * ScreenOfSize returns the screen whose geometry has exactly that size. ExpectNothingCut walks
 * every visible child of a window and checks each line edit, combo box, check box, push button,
 * label and chip against the width of the text it shows. Describe labels each failure, and
 * ChipTextWidth measures item texts that have several lines.
 */
#pragma once
// What the layout tours check: the offscreen screen of a size, and that
// everything a person reads in a window shows whole.

#include "controls/SmallControls.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/StaticNewData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The two screens of screens.json.
struct SScreenCase
{
    const char* name;
    QSize size;
};
// Each size must equal a configured screen's geometry exactly, or ScreenOfSize finds nothing.
inline const SScreenCase Screens[] = {{"1366x768", {1366, 768}}, {"1920x1080", {1920, 1080}}};

inline QScreen* ScreenOfSize(const QSize& size)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().size() == size)
            return screen;
    // Null when no screen matches, for instance on a platform without these offscreen screens.
    return nullptr;
}

inline std::string Describe(const QWidget* widget, const QString& text)
{
    std::ostringstream out;
    // For example: QPushButton "Run" 80x24.
    out << widget->metaObject()->className() << " \"" << text.toStdString() << "\" " << widget->width() << "x"
        << widget->height();
    return out.str();
}

// The lines of an item text as a chip draws them: leading tabs indent.
inline int ChipTextWidth(const QWidget& chip, const QString& text)
{
    const QFontMetrics metrics(chip.font());
    // Each leading tab indents by the width of four spaces, so "\t\tab" measures 2 * indent plus
    // the advance of "ab".
    const int indent = metrics.horizontalAdvance(QStringLiteral("    "));
    int widest = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        int depth = 0;
        while (depth < line.size() && line.at(depth) == QLatin1Char('\t'))
            ++depth;
        // Only leading tabs count as indent; inner tabs are measured as spaces, and carriage
        // returns from CRLF text add no width.
        line = line.mid(depth).replace(QLatin1Char('\t'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        widest = std::max(widest, depth * indent + metrics.horizontalAdvance(line));
    }
    return widest;
}

// Everything a person reads in the window shows whole: texts inside their
// fields and boxes, captions, buttons, the chips' texts, the description.
inline void ExpectNothingCut(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Hidden or zero-width widgets show no text, so they are skipped.
        if (!widget->isVisible() || widget->width() == 0)
            continue;
        // A combo box's own line edit and list belong to the box.
        if (qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        const QFontMetrics metrics(widget->font());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const QMargins margins = edit->textMargins();
            // The room is the width minus the frame on both sides, a fixed 4 pixels and both text
            // margins.
            const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
            EXPECT_GE(room, metrics.horizontalAdvance(edit->text())) << Describe(edit, edit->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.rect = combo->rect();
            // The style gives the edit field's rectangle, and every item is checked against it,
            // not only the current one.
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_GE(field.width(), metrics.horizontalAdvance(combo->itemText(i))) << Describe(combo, combo->itemText(i));
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            // A check box narrower than its size hint would clip its caption.
            EXPECT_GE(box->width(), box->sizeHint().width()) << Describe(box, box->text());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The button margin is counted on both sides of the text.
            const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + margins) << Describe(button, button->text());
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                // Every wrapped line shows; a long text scrolls in its area.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << Describe(label, label->text());
                // When the label's grandparent is a scroll area, the label either fits in the
                // viewport or the vertical scroll bar is visible.
                if (auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget())) {
                    EXPECT_TRUE(area->viewport()->height() >= label->height() || area->verticalScrollBar()->isVisible())
                        << Describe(label, label->text());
                }
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width()) << Describe(label, label->text());
            }
        } else if (auto* chip = dynamic_cast<IStaticNewData*>(widget); chip && !dynamic_cast<CStaticNewDataMatrixImage*>(chip)) {
            const SChipText shown = chip->GetChipText();
            // The text area is the chip shrunk by the insets on every side.
            const QRect inset = chip->rect().adjusted(ChipTextInsetX, ChipTextInsetY, -ChipTextInsetX, -ChipTextInsetY);
            if (shown.itemText) {
                EXPECT_GE(inset.width(), ChipTextWidth(*chip, shown.text)) << Describe(chip, shown.text);
                // Each line of an item text needs one line spacing of height, so three lines need
                // 3 * lineSpacing.
                EXPECT_GE(inset.height(), int(shown.text.count(QLatin1Char('\n')) + 1) * metrics.lineSpacing())
                    << Describe(chip, shown.text);
            } else {
                // A prompt breaks between its words.
                for (const QString& word : shown.text.split(QLatin1Char(' ')))
                    EXPECT_GE(inset.width(), metrics.horizontalAdvance(word)) << Describe(chip, shown.text);
                // The wrapped prompt's height is compared with the chip's full height, not the
                // inset's.
                EXPECT_GE(chip->height(),
                          metrics.boundingRect(inset, Qt::AlignCenter | Qt::TextWordWrap, shown.text).height())
                    << Describe(chip, shown.text);
            }
        }
    }
}
