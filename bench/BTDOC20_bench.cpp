// Save and Load of the command document beside a plain memcpy of the same
// bytes: (a) a login answer of 50,000 department-user rows, (b) one 8 MiB
// binary node.
//
// "BTDOC20_bench --save FILE" writes the login answer to FILE (--save-binary:
// the binary document); "BTDOC20_bench --memory FILE" loads it once and
// prints the heap bytes per loaded node and the peak resident size of that
// process; "BTDOC20_bench --reload FILE" loads it, then loads it again into
// the same document and prints how much the second load raised the peak
// resident size (what a reload holds beyond one tree). Each measure runs in a
// process of its own that never built a document, so that no freed tree
// hides the peak.
#include "BTDOC20.h"
#include "BenchMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

namespace
{

constexpr int Rows = 50000;
constexpr int Columns = 21;
constexpr qint64 BinarySize = 8 << 20;

// The department-user rows of a login answer: one directory per row whose
// children are the columns "$1".."$21".
QByteArray LoginAnswerBytes()
{
    static const QString names[] = {QString::fromUtf8("王伟"), QString::fromUtf8("李娜"),
                                    QString::fromUtf8("张静"), QString::fromUtf8("刘洋"),
                                    QString::fromUtf8("陈晓明")};
    static const QString titles[] = {QString::fromUtf8("工程师"), QString::fromUtf8("部门经理"),
                                     QString::fromUtf8("高级研究员"),
                                     QString::fromUtf8("行政助理")};
    TBTDOC20 doc;
    doc.SetName("Users.Login[ACK]");
    TBTNode20 *users = doc.TopNode()->AddDirectory("DeptUsers");
    QString column[Columns];
    for (int c = 0; c < Columns; ++c)
        column[c] = QStringLiteral("$%1").arg(c + 1);
    for (int row = 0; row < Rows; ++row) {
        TBTNode20 *r = users->AddDirectory(QString::number(row));
        for (int c = 0; c < Columns; ++c) {
            const QString &n = column[c];
            switch (c % 5) {
            case 0:
                r->AddInt32(n, 100000 + row * Columns + c);
                break;
            case 1:
                r->AddWideString(n, names[(row + c) % 5]);
                break;
            case 2:
                r->AddInt16(n, qint16(row % 3));
                break;
            case 3:
                r->AddWideString(n, titles[(row + c) % 4]);
                break;
            case 4:
                if (c == Columns - 2)
                    r->AddDateTime(n, 45000.0 + row / 86400.0);
                else
                    r->AddInt32(n, row % 400);
                break;
            }
        }
    }
    return doc.SaveToBytes();
}

QByteArray BinaryBytes()
{
    TBTDOC20 doc;
    doc.SetName("Resource");
    QByteArray blob(BinarySize, Qt::Uninitialized);
    for (qint64 i = 0; i < BinarySize; ++i)
        blob[i] = char(i * 131);
    doc.TopNode()->AddBinary("blob", blob);
    return doc.SaveToBytes();
}

constexpr qint64 LoginNodes = 2 + qint64(Rows) * (Columns + 1);

const QByteArray &Login()
{
    static const QByteArray bytes = LoginAnswerBytes();
    return bytes;
}
const QByteArray &Binary()
{
    static const QByteArray bytes = BinaryBytes();
    return bytes;
}
void Report(benchmark::State &state, qint64 bytes, qint64 nodes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["nodes/s"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
}

void Save(benchmark::State &state, const QByteArray &bytes, qint64 nodes)
{
    TBTDOC20 doc;
    doc.LoadFromBytes(bytes);
    for (auto _ : state) {
        QByteArray out = doc.SaveToBytes();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes.size(), nodes);
}

// Load into a fresh document, as the receive path does; freeing it is timed
// apart (BM_*Free).
void Load(benchmark::State &state, const QByteArray &bytes, qint64 nodes, bool timeFree)
{
    for (auto _ : state) {
        auto doc = std::make_unique<TBTDOC20>();
        if (timeFree) {
            state.PauseTiming();
            doc->LoadFromBytes(bytes);
            state.ResumeTiming();
            doc.reset();
        } else {
            doc->LoadFromBytes(bytes);
            benchmark::DoNotOptimize(doc->TopNode());
            state.PauseTiming();
            doc.reset();
            state.ResumeTiming();
        }
    }
    Report(state, bytes.size(), nodes);
}

void Memcpy(benchmark::State &state, const QByteArray &bytes, qint64 nodes)
{
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.constData(), bytes.size());
        benchmark::ClobberMemory();
    }
    Report(state, bytes.size(), nodes);
}

void BM_LoginSave(benchmark::State &s)
{
    Save(s, Login(), LoginNodes);
}
void BM_LoginLoad(benchmark::State &s)
{
    Load(s, Login(), LoginNodes, false);
}
void BM_LoginFree(benchmark::State &s)
{
    Load(s, Login(), LoginNodes, true);
}
void BM_LoginMemcpy(benchmark::State &s)
{
    Memcpy(s, Login(), LoginNodes);
}
void BM_BinarySave(benchmark::State &s)
{
    Save(s, Binary(), 2);
}
void BM_BinaryLoad(benchmark::State &s)
{
    Load(s, Binary(), 2, false);
}
void BM_BinaryMemcpy(benchmark::State &s)
{
    Memcpy(s, Binary(), 2);
}

BENCHMARK(BM_LoginSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinarySave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryMemcpy)->Unit(benchmark::kMillisecond);

int SaveBytes(const char *path, const QByteArray &bytes)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    return 0;
}

QByteArray ReadFile(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double PeakResidentMiB()
{
    return ProcKiBFieldMiB(QStringLiteral("/proc/self/status"), "VmHWM:");
}

int MeasureReload(const char *path)
{
    const QByteArray bytes = ReadFile(path);
    if (bytes.isEmpty())
        return 1;
    TBTDOC20 doc;
    doc.LoadFromBytes(bytes);
    const double once = PeakResidentMiB();
    doc.LoadFromBytes(bytes);
    const double again = PeakResidentMiB();
    std::printf("document: %lld bytes\n", (long long)bytes.size());
    std::printf("peak resident size after one load: %.1f MiB, after a second load into the "
                "same document: %.1f MiB (+%.2f MiB)\n",
                once, again, again - once);
    return 0;
}

int MeasureMemory(const char *path)
{
    const QByteArray bytes = ReadFile(path);
    if (bytes.isEmpty())
        return 1;
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    TBTDOC20 doc;
    doc.LoadFromBytes(bytes);
    const size_t held = mallinfo2().uordblks - before;
    struct rusage usage {
    };
    getrusage(RUSAGE_SELF, &usage);
    std::printf("document: %lld bytes, %lld nodes\n", (long long)bytes.size(),
                (long long)LoginNodes);
    std::printf("heap held by the loaded tree: %zu bytes, %.1f bytes per node\n", held,
                double(held) / double(LoginNodes));
    std::printf("node object: %zu bytes\n", sizeof(TBTNode20));
    std::printf("peak resident size (input bytes included): %ld KiB\n", usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--save") == 0)
        return SaveBytes(argv[2], Login());
    if (argc > 2 && std::strcmp(argv[1], "--save-binary") == 0)
        return SaveBytes(argv[2], Binary());
    if (argc > 2 && std::strcmp(argv[1], "--reload") == 0)
        return MeasureReload(argv[2]);
    if (argc > 2 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemory(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
