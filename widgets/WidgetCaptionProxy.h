#pragma once

#include <QIdentityProxyModel>
#include <QStringList>

namespace kivotra {

// Shows a grid's model under column captions of the window's own, for the
// ad-hoc results of the shared query whose columns carry only field names.
class CaptionProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    CaptionProxy(const QStringList &captions, QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_captions;
};

} // namespace kivotra
