#pragma once

#include "foundation/OperationError.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace kivotra {

// What a long maintenance run (backup, restore, repair) reports while it
// works. Any member may be left empty. cancelRequested is asked often; once
// it says true the run stops as soon as it safely can and throws
// MaintenanceCancelled, leaving the data as they were.
struct MaintenanceProgress {
    std::function<void(const QString &fileName)> fileBegins;
    std::function<void(int filePercent, int wholePercent)> advanced;
    // The finished archive is being written out and moved into place.
    std::function<void()> saving;
    std::function<bool()> cancelRequested;

    void begin(const QString &fileName) const
    {
        if (fileBegins)
            fileBegins(fileName);
    }
    void advance(int filePercent, int wholePercent) const
    {
        if (advanced)
            advanced(filePercent, wholePercent);
    }
    bool cancelled() const { return cancelRequested && cancelRequested(); }
};

// A maintenance run that could not be done; message() is the operator's text.
class MaintenanceError : public OperationError {
public:
    using OperationError::OperationError;
};

class MaintenanceCancelled : public MaintenanceError {
public:
    MaintenanceCancelled() : MaintenanceError(QStringLiteral("작업을 취소하였습니다.")) {}
};

} // namespace kivotra
