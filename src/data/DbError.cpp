#include "DbError.h"

DbError::DbError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{}
