#pragma once
// Answering a modal dialog: the dialog's own event loop runs the answer, which
// is why a test cannot give it in line.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs `act` on the next modal dialog of type T as soon as it is up and
// active; a dialog `act` leaves open is cancelled, so a refusal never hangs
// the test. `ran` (if given) is set once `act` has run.
template <class T>
void OnNextModal(std::function<void(T&)> act, bool* ran = nullptr)
{
    QTimer::singleShot(0, [act = std::move(act), ran] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Not up yet: try again from the modal loop.
            OnNextModal<T>(act, ran);
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        act(*dialog);
        if (ran)
            *ran = true;
        if (dialog->isVisible())
            dialog->reject();
    });
}
