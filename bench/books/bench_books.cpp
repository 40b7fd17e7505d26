#include "BenchLibrary.h"
#include "BookList.h"
#include "BookSearch.h"
#include "Database.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
Database& library()
{
    return BenchLibrary::database();
}

// What the panel does when it opens or an operation re-opens the list, nothing written between.
void BookListReopen(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        list.openStandard();
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["books"] = list.count();
}
BENCHMARK(BookListReopen)->Unit(benchmark::kMillisecond);

// The same after a write to the library (a book lent at the desk, say): the list is read again.
void BookListReopenAfterWrite(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        state.PauseTiming();
        library().run(u"UPDATE KTAPLAR SET RAFADET = RAFADET WHERE rowid = 1"_s);
        state.ResumeTiming();
        list.openStandard();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BookListReopenAfterWrite)->Unit(benchmark::kMillisecond);

// The first keystroke of an author search puts the list in author order.
void BookListReopenByAuthor(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        list.openByAuthor();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BookListReopenByAuthor)->Unit(benchmark::kMillisecond);

// Typed values that match late in the list, and one that matches nothing (a whole scan).
QStringList typedValues(const BookList& list, BookList::Field field)
{
    QStringList values;
    for (int row : {list.count() * 3 / 4, list.count() - 1}) {
        const Book book = list.book(row);
        QString text;
        switch (field) {
        case BookList::Field::Number:
            text = book.number;
            break;
        case BookList::Field::Title:
            text = book.title;
            break;
        case BookList::Field::Author:
            text = book.author;
            break;
        case BookList::Field::Publisher:
            text = book.publisher;
            break;
        }
        values << text.left(4).toUpper();
    }
    values << u"qqxq"_s;
    return values;
}

// One keystroke of a search in progress: the list already holds the search's order.
void SearchKeystroke(benchmark::State& state, BookList::Field field)
{
    BookList list(library());
    list.openStandard();
    BookSearch::find(list, field, u"a"_s); // puts the list into the search's order
    const QStringList values = typedValues(list, field);
    int i = 0;
    for (auto _ : state) {
        BookSearch::Outcome outcome = BookSearch::find(list, field, values.at(i++ % values.size()));
        benchmark::DoNotOptimize(outcome.row);
    }
}
BENCHMARK_CAPTURE(SearchKeystroke, Numara, BookList::Field::Number)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, KitapAdi, BookList::Field::Title)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, Yazari, BookList::Field::Author)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, Yayinevi, BookList::Field::Publisher)->Unit(benchmark::kMillisecond);

// The first keystroke after the list was re-read pays for folding the searched column once.
void FirstTitleKeystrokeAfterReopen(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        state.PauseTiming();
        list.openStandard();
        state.ResumeTiming();
        benchmark::DoNotOptimize(BookSearch::find(list, BookList::Field::Title, u"ş"_s).row);
    }
}
BENCHMARK(FirstTitleKeystrokeAfterReopen)->Unit(benchmark::kMillisecond);
} // namespace
