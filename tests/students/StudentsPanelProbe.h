/*
 * Wraps a StudentsPanel pointer with helpers that find child widgets by object name, click, type
 * and step through students as a user would, and turn the panel's visible state into one text.
 * Every lookup stops the whole run with qFatal when a name is missing, so a renamed widget is
 * reported at once. signature and browseSignature together let a test check the controls of a
 * whole mode in one comparison.
 */
#pragma once

#include "KeyTyping.h"
#include "StudentsPanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Drives the students panel as a user would (by object names) and reads its state back.
struct StudentsPanelProbe
{
    StudentsPanel* panel = nullptr;

    template <typename T> T* get(const QString& name)
    {
        // findChild searches all descendants, so widgets inside group boxes are found too.
        T* widget = panel->findChild<T*>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    QLineEdit* edit(const QString& name) { return get<QLineEdit>(name); }
    void click(const QString& name)
    {
        QAbstractButton* button = get<QAbstractButton>(name);
        // QVERIFY2 returns only from click, not from the calling test, so after a failed check the
        // test goes on and fails at its own later checks.
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void retype(const QString& name, const QString& text)
    {
        QLineEdit* field = edit(name);
        // Clearing by select-all and a Delete key event, instead of setText, makes the panel react
        // to the change just as it does to typing.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        KeyTyping::type(field, text);
    }
    void goTo(qint64 number)
    {
        // Starts from the first student when possible, then steps forward until the number matches
        // or Next is disabled; the closing QCOMPARE fails if the number was never reached.
        if (get<QToolButton>(u"firstStudentButton"_s)->isEnabled())
            click(u"firstStudentButton"_s);
        while (panel->currentNumber() != number && get<QToolButton>(u"nextStudentButton"_s)->isEnabled())
            click(u"nextStudentButton"_s);
        QCOMPARE(panel->currentNumber(), number);
    }
    QString shownNumber() { return edit(u"studentNumberEdit"_s)->text(); }
    bool photoShown() { return !get<QLabel>(u"studentPhotoLabel"_s)->pixmap().isNull(); }

    // The controls the state table speaks of, in one line.
    QString signature()
    {
        // Each flag is 0 or 1. photo packs replace then remove enabled, save packs visible then
        // enabled, and large packs add, delete, update and find enabled in that order; for
        // example, large 1111 means all four are enabled.
        const auto on = [](bool value) { return value ? u"1"_s : u"0"_s; };
        QString large;
        for (const QString& name : {u"addStudentButton"_s, u"deleteStudentButton"_s, u"updateStudentButton"_s,
                                    u"findStudentButton"_s})
            large += on(get<QWidget>(name)->isEnabled());
        return u"fields %1 photo %2%3 nav %4 cancel %5 save %6%7 add %8 large %9 search %10"_s
            .arg(on(edit(u"studentNameEdit"_s)->isEnabled()))
            .arg(on(get<QWidget>(u"replacePhotoButton"_s)->isEnabled()))
            .arg(on(get<QWidget>(u"removePhotoButton"_s)->isEnabled()))
            .arg(on(get<QWidget>(u"studentNavigatorWidget"_s)->isVisible()))
            .arg(on(get<QWidget>(u"cancelUpdateButton"_s)->isVisible()))
            .arg(on(get<QWidget>(u"saveUpdateButton"_s)->isVisible()))
            .arg(on(get<QWidget>(u"saveUpdateButton"_s)->isEnabled()))
            .arg(on(get<QWidget>(u"addGroupBox"_s)->isVisible()))
            .arg(large)
            .arg(on(get<QWidget>(u"searchGroupBox"_s)->isVisible()));
    }

    void screenshot(const QString& name)
    {
        // A picture is saved only when OKUVAN_SCREENSHOT_DIR is set. Otherwise the call does
        // nothing.
        const QString folder = qEnvironmentVariable("OKUVAN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            panel->grab().save(folder + u'/' + name + u".png"_s);
    }
};

inline const QString browseSignature =
    u"fields 0 photo 00 nav 1 cancel 0 save 00 add 0 large 1111 search 0"_s;
