#include "AdminGate.h"
#include "BenchLibrary.h"
#include "Database.h"
#include "Dialogs.h"
#include "LendingPanel.h"
#include "Returning.h"
#include "ReturningPanel.h"
#include "RowModel.h"
#include "Statement.h"
#include "StudentLoans.h"
#include "StudentLoansList.h"
#include "StudentsPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

Database& database()
{
    return BenchLibrary::database();
}

QString pickText(const QString& sql)
{
    return database().scalar(sql).toString();
}

// Boxes would stop a benchmark; none is expected, and any that comes is counted as an error.
class SilentDialogs : public Dialogs
{
public:
    int shown = 0;
    void information(const QString&) override { ++shown; }
    void critical(const QString&) override { ++shown; }
    bool question(const QString&, const QString&) override { return ++shown, true; }
    std::optional<QString> textInput(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    void showReport(const ReportLayout&, const ReportRows&) override { ++shown; }
    bool printReport(const ReportLayout&, const ReportRows&) override { return ++shown, false; }
    std::optional<int> choice(const QString&, const QString&, const QStringList&, int) override
    {
        return ++shown, std::nullopt;
    }
    std::unique_ptr<Progress> progress(const QString&) override
    {
        struct Quiet : Progress
        {
            bool report(qint64, qint64) override { return true; }
        };
        return std::make_unique<Quiet>();
    }
};

void sendKey(QWidget* field, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// One keystroke per iteration in a lookup field that holds `text`: alternately its last
// character typed and taken back with Backspace. Each keystroke runs the field's lookup and
// updates the labels before the event returns.
void typeLastCharacter(benchmark::State& state, QLineEdit* field, const QString& text, const QLabel* label,
                       const SilentDialogs& dialogs)
{
    field->setText(text.chopped(1));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            sendKey(field, Qt::Key_Backspace, {});
        else
            sendKey(field, Qt::Key_unknown, text.right(1));
        typed = !typed;
        benchmark::DoNotOptimize(label->text());
    }
    if (field->text() != text && field->text() != text.chopped(1))
        state.SkipWithError("the field did not take the keys");
    if (dialogs.shown > 0)
        state.SkipWithError("a box was shown");
}

enum class LendingField { BookNumber, Title, StudentNumber };

void LendingKeystroke(benchmark::State& state)
{
    const auto which = LendingField(state.range(0));
    SilentDialogs dialogs;
    LendingPanel panel(database(), dialogs);
    panel.open(false);
    switch (which) {
    case LendingField::BookNumber:
        state.SetLabel("book number");
        typeLastCharacter(state, panel.bookNumberEdit(),
                          pickText(u"SELECT NUMARASI FROM KTAPLAR ORDER BY rowid LIMIT 1 OFFSET 4321"_s),
                          panel.bookTitleLabel(), dialogs);
        break;
    case LendingField::Title:
        state.SetLabel("title");
        typeLastCharacter(
            state, panel.bookTitleEdit(),
            pickText(u"SELECT KTPADI FROM KTAPLAR ORDER BY rowid LIMIT 1 OFFSET 1234"_s).toUpper(),
            panel.bookTitleLabel(), dialogs);
        break;
    case LendingField::StudentNumber:
        state.SetLabel("student number");
        typeLastCharacter(state, panel.studentNumberEdit(),
                          pickText(u"SELECT NUMARA FROM OGRNCLR ORDER BY rowid LIMIT 1 OFFSET 321"_s),
                          panel.studentLineLabel(), dialogs);
        break;
    }
}
BENCHMARK(LendingKeystroke)
    ->ArgName("field")
    ->Arg(int(LendingField::BookNumber))
    ->Arg(int(LendingField::Title))
    ->Arg(int(LendingField::StudentNumber))
    ->Unit(benchmark::kMicrosecond);

void ReturningKeystroke(benchmark::State& state)
{
    const bool byStudent = state.range(0) == 1;
    SilentDialogs dialogs;
    ReturningPanel panel(database(), dialogs);
    panel.open();
    if (byStudent) {
        state.SetLabel("student number");
        typeLastCharacter(state, panel.studentNumberEdit(),
                          pickText(u"SELECT OGRNMR FROM ODNCVERLNGEC ORDER BY ODUNCNO LIMIT 1 OFFSET 17"_s),
                          panel.studentLineLabel(), dialogs);
    } else {
        state.SetLabel("book number");
        typeLastCharacter(state, panel.bookNumberEdit(),
                          pickText(u"SELECT KTPNMR FROM ODNCVERLNGEC ORDER BY ODUNCNO LIMIT 1 OFFSET 17"_s),
                          panel.bookTitleLabel(), dialogs);
    }
}
BENCHMARK(ReturningKeystroke)->ArgName("byStudent")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A loan saved and taken back again, as the two save buttons do it, without the message boxes:
// the lend (checks, open-loan check, one transaction), the lookup of the student's loans and
// the return (one transaction).
void LendThenReturn(benchmark::State& state)
{
    Database& db = database();
    Statement book = db.prepare(u"SELECT NUMARASI, KTPADI FROM KTAPLAR ORDER BY rowid LIMIT 1 OFFSET 777"_s);
    book.step();
    const BookChoice choice{book.text(0), book.text(1)};
    // A student without an open loan, so that no question is asked.
    const QString student = pickText(u"SELECT NUMARA FROM OGRNCLR WHERE NUMARA NOT IN "
                                     u"(SELECT OGRNMR FROM ODNCVERLNGEC) ORDER BY rowid LIMIT 1"_s);
    Lending lending(db);
    Returning returning(db);
    RowModel loans;
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        const LoanOutcome lent =
            lending.lend({today, choice, false, student, {}}, [](const QString&) { return true; });
        returning.findLoansByStudent(loans, student);
        const ReturnOutcome back =
            returning.giveBack({today, true, false, true, Returning::loanAt(loans, loans.rowCount() - 1).id});
        if (!lent.isDone() || !back.isDone()) {
            state.SkipWithError("the round trip was refused");
            break;
        }
    }
}
BENCHMARK(LendThenReturn)->Unit(benchmark::kMicrosecond);

class OpenGate : public AdminGate
{
public:
    bool pass(Action) override { return true; }
    bool isUnlocked() const override { return true; }
    void addLockHook(std::function<void()>) override {}
};

// The students panel finds a student by number and shows the card: fields, photo, the books
// held and the two reading figures. Each iteration shows the next of the students who hold the
// most books, so that every one is a move.
void ShowStudentCardWithLoans(benchmark::State& state)
{
    SilentDialogs dialogs;
    OpenGate gate;
    StudentsPanel panel(database(), dialogs, gate);
    panel.prepareOpening();
    Statement most = database().prepare(
        u"SELECT OGRNMR FROM ODNCVERLNGEC GROUP BY OGRNMR ORDER BY COUNT(*) DESC, OGRNMR LIMIT 20"_s);
    QStringList numbers;
    while (most.step())
        numbers << most.text(0);
    auto* chooser = panel.findChild<QComboBox*>(u"searchFieldComboBox"_s);
    auto* value = panel.findChild<QLineEdit*>(u"searchValueEdit"_s);
    auto* find = panel.findChild<QPushButton*>(u"searchButton"_s);
    panel.findChild<QAbstractButton*>(u"findStudentButton"_s)->click();
    chooser->setCurrentIndex(0);
    qsizetype i = 0;
    for (auto _ : state) {
        value->setText(numbers.at(i++ % numbers.size()));
        find->click();
        benchmark::DoNotOptimize(panel.loansList()->topLevelItemCount());
    }
    if (!panel.currentNumber() || panel.loansList()->topLevelItemCount() == 0)
        state.SkipWithError("no student with loans was shown");
    if (dialogs.shown > 0)
        state.SkipWithError("a box was shown");
    state.counters["books_held"] = panel.loansList()->topLevelItemCount();
}
BENCHMARK(ShowStudentCardWithLoans)->Unit(benchmark::kMicrosecond);

// The query module alone: the books held and the two counts of one student.
void StudentLoansOfOneStudent(benchmark::State& state)
{
    StudentLoans loans(database());
    const qint64 student =
        database()
            .scalar(u"SELECT OGRNMR FROM ODNCVERLNGEC GROUP BY OGRNMR ORDER BY COUNT(*) DESC LIMIT 1"_s)
            .toLongLong();
    for (auto _ : state)
        benchmark::DoNotOptimize(loans.of(student).held.size());
}
BENCHMARK(StudentLoansOfOneStudent)->Unit(benchmark::kMicrosecond);

} // namespace
