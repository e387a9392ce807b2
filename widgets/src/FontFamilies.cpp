#include "widgets/FontFamilies.h"

#include <QFont>

namespace QYkWidget {

const QStringList& FontFamilies()
{
    static const QStringList families = [] {
        const QString yaHei = QString::fromUtf8("微软雅黑");
        // Where the Windows face is missing, a CJK face of the system stands in for it.
        QFont::insertSubstitutions(yaHei, {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                                           QStringLiteral("Noto Sans CJK SC")});
        return QStringList{yaHei, yaHei, yaHei};
    }();
    return families;
}

}  // namespace QYkWidget
