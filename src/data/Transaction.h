#pragma once

class Database;

// BEGIN IMMEDIATE on construction; rolls back on destruction unless commit() was called,
// so an exception anywhere between leaves the database as it was.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_open = true;
};
