#pragma once

#include "DbError.h"
#include "Dialogs.h"
#include "Outcome.h"

#include <optional>
#include <type_traits>
#include <utility>

// The one place where a panel turns an engine failure into a message. A panel runs every call
// into its logic through guarded(): a DbError (nothing was written: every operation is one
// transaction) becomes one critical box with DbError::userMessage(), and the caller learns that
// the call did not complete. No other code in a panel catches DbError.
//
//   if (!guarded(m_dialogs, [&] { m_books.openList(m_list); })) return;
//   const auto outcome = guarded(m_dialogs, [&] { return m_books.add(entry); });
//   if (!outcome) return;        // the engine failed; the box was shown
//   show(*outcome);
template <typename Operation> auto guarded(Dialogs& dialogs, Operation&& operation)
{
    using Result = std::invoke_result_t<Operation>;
    if constexpr (std::is_void_v<Result>) {
        try {
            std::forward<Operation>(operation)();
            return true;
        } catch (const DbError& error) {
            dialogs.critical(error.userMessage());
            return false;
        }
    } else {
        try {
            return std::optional<Result>(std::forward<Operation>(operation)());
        } catch (const DbError& error) {
            dialogs.critical(error.userMessage());
            return std::optional<Result>();
        }
    }
}

// Shows a logic outcome's message, when it has one, in a plain box; true when it is done.
template <typename Field> bool showOutcome(Dialogs& dialogs, const Outcome<Field>& outcome)
{
    if (!outcome.message().isEmpty())
        dialogs.information(outcome.message());
    return outcome.isDone();
}
