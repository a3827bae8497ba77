#include "postal/uZipcodeDownload.h"

#include "foundation/ProcessState.h"
#include "network/MakerServer.h"
#include "postal/PostalDirectory.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "widgets/WidgetLongOperation.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>

namespace kivotra {

namespace {
// The national directory as a Paradox table is some tens of megabytes.
constexpr qint64 MaxDirectoryBytes = 128 * 1024 * 1024;
} // namespace

TFrmZipcodeDownload::TFrmZipcodeDownload(QWidget *parent) : TFrmDownload(Request(), parent)
{
    // After a directory is in place the window closes; after a failure it stays.
    connect(btnDown, &QPushButton::clicked, this, [this] {
        if (saved())
            accept();
    });
}

DownloadRequest TFrmZipcodeDownload::Request()
{
    DownloadRequest request;
    request.caption = QStringLiteral("우편번호 다운로드");
    request.buttonText = QStringLiteral("다운로드");
    request.url = MakerFileUrl(ReadDownloadServer(), QStringLiteral("/zipcode/Zipcode.DB"));
    request.artifact = QStringLiteral("Zipcode.DB");
    // The table file is kept in the data folder as it came, beside the store
    // that now holds its rows.
    request.destination = QDir(state().DataPath).filePath(QStringLiteral("Zipcode.DB"));
    request.maxBytes = MaxDirectoryBytes;
    // The maker's server is asked for the file itself: a redirect is shown as it stands.
    request.followRedirects = false;
    request.install = [this, destination = request.destination](const HttpTransfer &file) {
        return Install(file.body(), destination);
    };
    request.doneMessage = QStringLiteral("받기가 완료 되었습니다.프로그램을 다시 실행하세요");
    request.failMessage = QStringLiteral("서버에 파일[Zipcode.DB]이 없거나, 서버에 연결할 수 없습니다.");
    return request;
}

std::optional<QString> TFrmZipcodeDownload::Install(const QByteArray &body, const QString &tableFile)
{
    std::optional<QString> refusal;
    LongOperation operation;
    operation.work = [&](const ProgressReport &report) {
        try {
            const QString sha256 = ReadZipcodeSha256();
            m_rows = InstallPostalDirectory(Store(), body, sha256, tableFile, report);
        } catch (const PostalDirectoryError &e) {
            refusal = e.message();
        }
    };
    // A store failure is shown by the runner and leaves the old rows.
    if (RunLongOperation(operation, *ProgressBar1) == LongRunResult::Failed)
        refusal = QStringLiteral("우편번호 자료를 저장하지 못했습니다. 기존 우편번호는 그대로 있습니다.");
    ProgressBar1->setValue(0);
    return refusal;
}

} // namespace kivotra
