#pragma once
// Running a modal dialog while a test plays the person at it, and checking
// that a fixed dialog layout shows every control whole.

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

struct ModalRun
{
    int result = -1;
    bool stayedOpen = false; // still open once the person was done
};

// exec() with `act` run inside its event loop. A dialog left open by `act` is
// cancelled afterwards, so a refused OK never hangs the test.
inline ModalRun RunModal(QDialog& dialog, const std::function<void()>& act)
{
    ModalRun run;
    QTimer::singleShot(0, &dialog, [&] {
        // Focus, and with it the default button, follows only in the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        act();
        run.stayedOpen = dialog.isVisible();
        if (run.stayedOpen)
            dialog.reject();
    });
    run.result = dialog.exec();
    return run;
}

// Every control lies inside the dialog, overlaps no other and has room for its text.
inline void ExpectTidyLayout(const QDialog& dialog)
{
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(controls.isEmpty());
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* control = controls[i];
        const QRect rect = control->geometry();
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(dialog.rect().contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                                  << rect.height();
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(rect.intersects(controls[j]->geometry())) << controls[j]->metaObject()->className();

        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            EXPECT_LE(label->sizeHint().width(), rect.width()) << label->text().toStdString();
            EXPECT_LE(label->sizeHint().height(), rect.height()) << label->text().toStdString();
        } else if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
            EXPECT_LE(box->sizeHint().width(), rect.width()) << box->text().toStdString();
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            // The text and the style's margins; a push button's hint adds a minimum width too.
            const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + margins, rect.width())
                << button->text().toStdString();
            EXPECT_LE(button->fontMetrics().height() + 4, rect.height()) << button->text().toStdString();
        }
    }
}
