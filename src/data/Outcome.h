#pragma once

#include <QString>
#include <utility>

// The field enum of a call whose refusals point at no field.
enum class NoField { None };

// What every logic call that the librarian's input or answer can stop gives back:
// - done: the operation is written (committed); message() is the confirmation to show, or empty;
// - refused: nothing was written; message() is the Turkish reason to show and focus() the field
//   to put the cursor in (Field{} when none);
// - cancelled: the librarian answered No or closed a prompt; nothing was written and, unless
//   message() says otherwise, nothing is shown.
// Engine failures are not outcomes: they throw DbError and change nothing (see ErrorBoundary).
//
// `Field` is the calling subsystem's own enum of its fields; its value-initialised member
// (the first one, by convention `None`) means "no field".
template <typename Field = NoField> class [[nodiscard]] Outcome
{
public:
    enum class Status { Done, Refused, Cancelled };

    static Outcome done(QString message = {}) { return Outcome(Status::Done, std::move(message), Field{}); }
    static Outcome refused(QString message, Field focus = Field{})
    {
        return Outcome(Status::Refused, std::move(message), focus);
    }
    static Outcome cancelled(QString message = {})
    {
        return Outcome(Status::Cancelled, std::move(message), Field{});
    }
    // The same verdict for a caller with another field enum (the focus is dropped).
    template <typename Other> static Outcome from(const Outcome<Other>& other)
    {
        return Outcome(Status(int(other.status())), other.message(), Field{});
    }

    Status status() const { return m_status; }
    bool isDone() const { return m_status == Status::Done; }
    bool isRefused() const { return m_status == Status::Refused; }
    bool isCancelled() const { return m_status == Status::Cancelled; }
    explicit operator bool() const { return isDone(); }

    const QString& message() const { return m_message; }
    Field focus() const { return m_focus; }

private:
    Outcome(Status status, QString message, Field focus)
        : m_status(status), m_message(std::move(message)), m_focus(focus)
    {}

    Status m_status;
    QString m_message;
    Field m_focus;
};
