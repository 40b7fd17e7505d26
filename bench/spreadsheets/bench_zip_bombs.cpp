#include "Workbook.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Opens a hostile package (tests/fixtures/spreadsheets, made by make-hostile.py) and reads its
// first sheet in a child process, so that each file's peak memory is its own: the child's
// ru_maxrss. The exit status carries the problem the reading ended with (0: it read).
void OpenBomb(benchmark::State& state, const QString& name)
{
    const QString path = QDir(QStringLiteral(OKUVAN_HOSTILE_FIXTURES)).filePath(name);
    double peakMegabytes = 0;
    int outcome = -1;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            OpenedWorkbook opened = Spreadsheets::open(path);
            if (auto* problem = std::get_if<ReadProblem>(&opened))
                _exit(10 + int(*problem));
            auto read = std::get<std::unique_ptr<Workbook>>(opened)->sheet(0);
            _exit(std::holds_alternative<ReadProblem>(read) ? 10 + int(std::get<ReadProblem>(read)) : 0);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
            state.SkipWithError("the child did not end normally");
            break;
        }
        outcome = WEXITSTATUS(status);
        peakMegabytes = std::max(peakMegabytes, double(usage.ru_maxrss) / 1024.0);
    }
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["too_large"] = outcome == 10 + int(ReadProblem::TooLarge) ? 1 : 0;
}
BENCHMARK_CAPTURE(OpenBomb, one_part, u"bomb-one-part.xlsx"_s)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OpenBomb, two_parts, u"bomb-two-parts.xlsx"_s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
