// A card swiped on a serial reader, on a shop of a million customers: from the
// CR byte the reader sends to the sale request for the found customer (the
// point where the main window opens the sale window). The reader is the
// card-reader simulator on a pseudo-terminal; the port is the program's own
// QSerialPort line. Goal: median under 50 ms.
#include "DeviceMessages.h"
#include "PtyDevice.h"
#include "ShopGenerator.h"
#include "app/MainWindowDevices.h"
#include "app/uMain.h"
#include "customers/CardBuffer.h"
#include "devices/DeviceHost.h"
#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <random>

using namespace kivotra;

namespace {

// Stands in for the main window's side of the devices. With a window, the
// found customer is made current in the real main window's customer grid,
// as the main window does before it opens the sale window.
class BenchHost : public DeviceHost {
public:
    explicit BenchHost(TFrmMain *main) : m_main(main) {}

    qint64 sold = 0;
    QString caption;

    bool IsActiveForm() const override { return true; }
    void BringToFront() override
    {
        if (m_main)
            m_main->BringToFront();
    }
    CardBuffer &CardNumberBuffer() override { return m_main ? m_main->CardNumbers : m_buffer; }
    void SellToCardCustomer(qint64 num) override
    {
        if (m_main && !m_main->MoveToCustomer(num))
            std::abort();
        sold = num;
    }
    void UnknownCard(const QString &) override { std::abort(); }
    void ShowMessage(const QString &, Prompter::Kind) override { std::abort(); }
    void SetCaption(const QString &title) override { caption = title; }
    void SetLastCallerNumber(const QString &) override {}
    void MenuFindCidTelClick() override {}
    void EnableFindCidTel() override {}
    void EnableTerminalButtons(bool) override {}
    void Log(const QString &) override {}

private:
    TFrmMain *m_main;
    CardBuffer m_buffer;
};

// Lets the event loop run until done() or a second has passed.
template <class Done> bool runUntil(Done done)
{
    QTimer tick; // wakes the loop when nothing else does
    tick.start(1);
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Sends the last bytes and times them until done(): the iteration's time, and
// one latency in milliseconds. False (the run marked) when done() never came.
template <class Done>
bool timeUntil(benchmark::State &run, std::vector<double> &latencies, const std::function<void()> &send, Done done,
               const char *failure)
{
    QElapsedTimer clock;
    clock.start();
    send();
    if (!runUntil(done)) {
        run.SkipWithError(failure);
        return false;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    run.SetIterationTime(seconds);
    latencies.push_back(seconds * 1000);
    return true;
}

void report(benchmark::State &run, std::vector<double> latencies)
{
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    run.counters["median_ms"] = latencies[latencies.size() / 2];
    run.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    run.counters["max_ms"] = latencies.back();
}

// The million-customer shop, open, with COM1 mapped to the device's line in a
// Kivotra.ini of this run (the cached shop's folder stays as generated).
bool openShop(benchmark::State &run, const tools::PtyDevice &device, QTemporaryDir &program)
{
    bench::CachedShopFolder(bench::Shop1M);
    if (!CreateMissingTables()) {
        run.SkipWithError("no store");
        return false;
    }
    qputenv("KIVOTRA_HOME", program.path().toUtf8());
    state().LoggedIn = true;
    state().CurrentUserName = state().CurrentUserLevel = QStringLiteral("마스터");
    IniFile(SettingsFilePath()).writeString(QStringLiteral("Ports"), QStringLiteral("COM1"), device.slavePath());
    return true;
}

void swipes(benchmark::State &run, bool withMainWindow)
{
    tools::PtyDevice reader;
    QTemporaryDir program;
    if (!openShop(run, reader, program))
        return;
    {
        TDm dm(Store());
        std::unique_ptr<TFrmMain> main;
        if (withMainWindow) {
            main = std::make_unique<TFrmMain>();
            main->show();
            QCoreApplication::processEvents();
        }
        BenchHost host(main.get());
        MainWindowDevices devices(host, Store());
        DeviceSetup setup;
        setup.Reader = QStringLiteral("MST1222");
        setup.Port = QStringLiteral("COM1");
        setup.ReadStart = 1;
        setup.ReadEnd = 10;
        devices.ConfigureDevices(setup);

        std::mt19937 rng(7);
        std::vector<double> latencies;
        for (auto _ : run) {
            // Customers beyond the first 99999 carry ten-digit numbers.
            const int customer = 100'000 + int(rng() % 900'000);
            const QByteArray card = QByteArray::number(customer).rightJustified(10, '0') + "=4912";
            reader.send(card);
            if (!runUntil([&] { return host.CardNumberBuffer().text().size() == card.size(); })) {
                run.SkipWithError("the reader's bytes did not arrive");
                break;
            }
            host.sold = 0;
            if (!timeUntil(
                    run, latencies, [&] { reader.send("\r"); }, [&] { return host.sold != 0; }, "no sale request"))
                break;
        }
        report(run, latencies);
    }
    CloseStore();
}

// A call from a customer's mobile number, from the last byte of the box's
// message to the caller's name in the title.
void calls(benchmark::State &run)
{
    tools::PtyDevice box;
    QTemporaryDir program;
    if (!openShop(run, box, program))
        return;
    {
        BenchHost host(nullptr);
        MainWindowDevices devices(host, Store());
        DeviceSetup setup;
        setup.Cid = QStringLiteral("SEEID S1");
        setup.CidPort = QStringLiteral("COM1");
        devices.ConfigureDevices(setup);

        std::mt19937 rng(11);
        std::vector<double> latencies;
        for (auto _ : run) {
            QSqlQuery q = Exec(Store(), QStringLiteral("SELECT HP FROM Gomast WHERE Num = ?"),
                               {qint64(1 + rng() % 1'000'000)});
            q.next();
            const QByteArray message =
                tools::CallerIdMessage(q.value(0).toString().remove('-').toLatin1(), QDateTime::currentDateTime());
            box.send(message.chopped(1));
            // The box's message up to its last byte has arrived.
            QElapsedTimer arrival;
            arrival.start();
            runUntil([&] { return arrival.elapsed() >= 5; });
            host.caption.clear();
            if (!timeUntil(
                    run, latencies, [&] { box.send(message.right(1)); },
                    [&] { return host.caption.contains(QLatin1String(" : ")); }, "no caller shown"))
                break;
        }
        report(run, latencies);
    }
    CloseStore();
}

} // namespace

// The serial line, the reader's line, the cut and the customer lookup.
static void BM_SwipeToSaleRequest(benchmark::State &state)
{
    swipes(state, false);
}
BENCHMARK(BM_SwipeToSaleRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The same with the customer made current in the real main window.
static void BM_SwipeToSaleRequestInMainWindow(benchmark::State &state)
{
    swipes(state, true);
}
BENCHMARK(BM_SwipeToSaleRequestInMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Caller ID: the caller looked up by mobile number.
static void BM_CallToCaption(benchmark::State &state)
{
    calls(state);
}
BENCHMARK(BM_CallToCaption)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
