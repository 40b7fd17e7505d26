// The books panel at the large demo size (100,000 books), as the librarian meets it: from the
// tile's click to the panel painted with its list ready, and the first keystroke of a search.
#include "BenchLibrary.h"
#include "BookList.h"
#include "BookSearch.h"
#include "BooksPanel.h"
#include "FakeGate.h"
#include "ScriptedDialogs.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Opening as the main window does it: the panel prepared, shown and painted.
void open(RecordPanel& panel)
{
    panel.hide();
    panel.prepareOpening();
    panel.show();
    panel.repaint();
}

// A reopening after the panel was last left in the given book order (a search by author
// leaves the list in author order).
void BooksPanelOpening(benchmark::State& state, BookList::Field lastSearched)
{
    ScriptedDialogs dialogs;
    FakeGate gate;
    BooksPanel panel(BenchLibrary::database(), dialogs, gate);
    panel.resize(530, 430);
    for (auto _ : state) {
        state.PauseTiming();
        BookList& list = const_cast<BookList&>(panel.list());
        BookSearch::find(list, lastSearched, u"a"_s);
        state.ResumeTiming();
        open(panel);
        benchmark::DoNotOptimize(panel.list().count());
    }
    state.counters["books"] = panel.list().count();
}
BENCHMARK_CAPTURE(BooksPanelOpening, AfterTitleSearch, BookList::Field::Title)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BooksPanelOpening, AfterAuthorSearch, BookList::Field::Author)
    ->Unit(benchmark::kMillisecond);

// The first keystroke of a search in the freshly opened panel: by title, and by author (which
// puts the list in author order).
void FirstKeystrokeAfterOpening(benchmark::State& state, BookList::Field field)
{
    ScriptedDialogs dialogs;
    FakeGate gate;
    BooksPanel panel(BenchLibrary::database(), dialogs, gate);
    for (auto _ : state) {
        state.PauseTiming();
        panel.prepareOpening();
        state.ResumeTiming();
        BookList& list = const_cast<BookList&>(panel.list());
        benchmark::DoNotOptimize(BookSearch::find(list, field, u"ş"_s).row);
    }
}
BENCHMARK_CAPTURE(FirstKeystrokeAfterOpening, Title, BookList::Field::Title)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstKeystrokeAfterOpening, Author, BookList::Field::Author)->Unit(benchmark::kMillisecond);

} // namespace
