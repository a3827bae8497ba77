// Changing the current customer in the main window when the customers' photos
// are 20-megapixel JPEGs: from the move to the photo in the frame, decoded at
// the frame's size. Goal: median under 50 ms.
#include "ShopGenerator.h"
#include "app/uMain.h"
#include "customers/CustomerRecords.h"
#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace kivotra;

namespace {

// A 5472 x 3648 photo with detail in it, so the encoder has work to keep.
void writeLargePhoto(const QString &path, QRgb tint)
{
    QImage image(5472, 3648, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, tint);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), gradient);
    // Multiplying by large primes and wrapping at the image size scatters the ellipses the same
    // way in every run: i = 1 lands at x = 7919 % 5472 = 2447, y = 104729 % 3648 = 2585.
    for (int i = 0; i < 400; ++i)
        painter.drawEllipse(QPoint((i * 7919) % image.width(), (i * 104729) % image.height()), 40 + i % 200,
                            30 + i % 150);
    // The painter must let go of the image before it is saved.
    painter.end();
    image.save(path, "jpeg", 90);
}

} // namespace

// The parameter is named run because one named state would hide kivotra's state(), which the setup
// below calls.
static void BM_PhotoOnCustomerChange(benchmark::State &run)
{
    bench::EmptyShop shop;
    state().LoggedIn = true;
    state().CurrentUserName = state().CurrentUserLevel = QStringLiteral("마스터");
    QList<qint64> customers;
    for (int i = 0; i < 2; ++i) {
        QVariantMap values =
            NewCustomerValues(QStringLiteral("0000%1").arg(i + 1), QStringLiteral("고객"), QDate(2026, 1, 1));
        // The names must match the two files written below; with one digit after four zeros, i = 0
        // gives 00001.jpg.
        values[QStringLiteral("Imgpath")] = QStringLiteral("0000%1.jpg").arg(i + 1);
        customers << InsertRecord(Store(), QStringLiteral("Gomast"), values);
    }
    {
        // This inner scope destroys the window before the data module, and both before the shop.
        TDm dm(Store());
        QDir().mkpath(state().ImagesPath);
        writeLargePhoto(QDir(state().ImagesPath).filePath(QStringLiteral("00001.jpg")), qRgb(200, 40, 40));
        writeLargePhoto(QDir(state().ImagesPath).filePath(QStringLiteral("00002.jpg")), qRgb(40, 40, 200));
        TFrmMain main;
        main.show();
        // Handles the events queued by showing the window, so the first timed move does not pay
        // for them.
        QCoreApplication::processEvents();
        auto *frame = main.findChild<QLabel *>(QStringLiteral("imgView"));
        std::vector<double> times;
        QElapsedTimer clock;
        int i = 0;
        for (auto _ : run) {
            // Starts with the second customer (i = 1), then alternates, so each later move changes
            // the customer.
            const qint64 customer = customers[++i % 2];
            clock.start();
            main.MoveToCustomer(customer);
            // Read before the photo check, which stays out of median_ms. No event loop runs in
            // between, so the photo has to be set when MoveToCustomer returns.
            const double ms = clock.nsecsElapsed() / 1e6;
            if (frame->pixmap().isNull())
                run.SkipWithError("no photo shown");
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        // With 30 times this takes index 15, the upper of the two middle values.
        run.counters["median_ms"] = times[times.size() / 2];
    }
}
BENCHMARK(BM_PhotoOnCustomerChange)->Unit(benchmark::kMillisecond)->Iterations(30);
