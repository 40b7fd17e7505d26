// The students panel at the large demo size (10,000 students, 1,000 with photos), as the
// librarian meets it: from the tile's click to the panel painted with its list ready and the
// first student's photo and loans shown.
#include "BenchLibrary.h"
#include "FakeGate.h"
#include "ScriptedDialogs.h"
#include "StudentsPanel.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
void StudentsPanelOpening(benchmark::State& state)
{
    ScriptedDialogs dialogs;
    FakeGate gate;
    // The same password as bench_students, so that both use one demo library.
    StudentsPanel panel(BenchLibrary::database(u"okul-2026"_s), dialogs, gate);
    panel.resize(530, 430);
    for (auto _ : state) {
        panel.hide();
        panel.prepareOpening();
        panel.show();
        panel.repaint();
    }
    state.counters["students"] = panel.list().rowCount();
}
BENCHMARK(StudentsPanelOpening)->Unit(benchmark::kMillisecond);
} // namespace
