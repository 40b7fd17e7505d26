#include "BenchLibrary.h"
#include "Database.h"
#include "RowModel.h"
#include "Students.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {
const QString password = u"okul-2026"_s;

// Large: 10,000 students, 1,000 of them with photos.
Database& database()
{
    return BenchLibrary::database(password);
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// What opening the panel does: the list read again, the first student shown with its photo.
void ReopenStudentList(benchmark::State& state)
{
    Students students(database());
    RowModel list;
    for (auto _ : state) {
        students.openList(list);
        const Students::Row first = Students::rowAt(list, 0);
        benchmark::DoNotOptimize(first.hasPhoto ? students.photo(first.number) : QByteArray());
    }
    state.counters["students"] = list.rowCount();
}
BENCHMARK(ReopenStudentList)->Unit(benchmark::kMillisecond);

// The same list with the photo bytes in it, for comparison.
void ReopenStudentListWithPhotoBytes(benchmark::State& state)
{
    RowModel list;
    for (auto _ : state)
        list.setQuery(database(), u"SELECT * FROM OGRNCLR ORDER BY SINIF ASC, SUBE ASC, NUMARA ASC"_s);
    state.counters["students"] = list.rowCount();
}
BENCHMARK(ReopenStudentListWithPhotoBytes)->Unit(benchmark::kMillisecond);

// Heap held by the list once read: without photos, and with photo bytes for comparison.
void StudentListMemory(benchmark::State& state)
{
    Students students(database());
    size_t withoutPhotos = 0;
    size_t withPhotos = 0;
    int rows = 0;
    for (auto _ : state) {
        {
            const size_t before = heapInUse();
            RowModel list;
            students.openList(list);
            withoutPhotos = heapInUse() - before;
            rows = list.rowCount();
        }
        {
            const size_t before = heapInUse();
            RowModel list;
            list.setQuery(database(), u"SELECT * FROM OGRNCLR"_s);
            withPhotos = heapInUse() - before;
        }
    }
    state.counters["list_KiB"] = double(withoutPhotos) / 1024;
    state.counters["bytes_per_student"] = double(withoutPhotos) / std::max(rows, 1);
    state.counters["with_photo_bytes_KiB"] = double(withPhotos) / 1024;
}
BENCHMARK(StudentListMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// A student with a photo becomes current: the photo read and decoded for the frame.
void ShowStudentWithPhoto(benchmark::State& state)
{
    Students students(database());
    RowModel list;
    students.openList(list);
    std::vector<qint64> withPhoto;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (Students::rowAt(list, row).hasPhoto)
            withPhoto.push_back(Students::rowAt(list, row).number);
    }
    size_t i = 0;
    for (auto _ : state) {
        const QImage image = QImage::fromData(students.photo(withPhoto[i++ % withPhoto.size()]));
        benchmark::DoNotOptimize(image.scaled(100, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(ShowStudentWithPhoto)->Unit(benchmark::kMillisecond);

// A search that finds nothing walks the whole list.
void SearchWholeList(benchmark::State& state)
{
    Students students(database());
    RowModel list;
    students.openList(list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Students::locate(list, Students::SearchField::NameAndSurname, u"İsmail"_s, u"Zzz"_s));
    }
}
BENCHMARK(SearchWholeList)->Unit(benchmark::kMillisecond);
} // namespace
