/*
 * Replaces the displayed column headers of a source model by position; further columns, vertical
 * headers and other roles, such as field names under Qt::UserRole, still come from the source.
 */
#include "widgets/WidgetCaptionProxy.h"

namespace kivotra {

CaptionProxy::CaptionProxy(const QStringList &captions, QObject *parent)
    : QIdentityProxyModel(parent), m_captions(captions)
{}

QVariant CaptionProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions[section];
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace kivotra
