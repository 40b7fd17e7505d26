#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The window sees every key first: Enter never reaches the focused field but moves the focus to
// the next control in tab order; a grid gets a Tab key press instead. A barcode scanner types
// digits and Enter, so this also walks the librarian through a form. A multi-line text box
// keeps its Enter, since there the librarian types line breaks. Boxes and dialogs over the
// window are left alone.
class EnterKeyNavigation : public QObject
{
public:
    // Watches the application's key events for the given window; removed with the window.
    explicit EnterKeyNavigation(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveFocusOn(QWidget* focused);
    QPointer<QWidget> m_window;
};

namespace EnterKeys {
// Enter on a field runs `slot`: a shortcut, so that it comes before the window's
// Enter-to-next-field (a scanner's Enter that must act, not move on).
void onEnter(QWidget* field, QObject* context, const std::function<void()>& slot);
} // namespace EnterKeys
