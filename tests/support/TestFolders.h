#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kivotra::test {

// A fresh program folder and alias registry folder for one test, so no test
// touches the user's own installation. Sets KIVOTRA_HOME and KIVOTRA_CONFIG_DIR
// for its lifetime.
class TestFolders {
public:
    TestFolders();
    ~TestFolders();

    QString program() const { return m_program.path(); }
    QString config() const { return m_config.path(); }
    // A path inside the program folder.
    QString file(const QString &relative) const;

private:
    QTemporaryDir m_program;
    QTemporaryDir m_config;
    QByteArray m_oldHome, m_oldConfig, m_oldTemp, m_oldLocks;
};

} // namespace kivotra::test
