#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A value the check of the portal proposes for a setting whose element or text it could not find:
// the key, its value now and the proposed one as ombrix.conf holds them, and why, in the user's
// words. The page checks propose, from what their scripts read; nothing takes a proposal by
// itself.
struct CheckProposal {
    QString key;
    QString current;
    QString proposed;
    QString reason;

    // From a page script's answer: a list of objects of those four names.
    static QList<CheckProposal> listFrom(const QVariant& reply)
    {
        QList<CheckProposal> proposals;
        for (const QVariant& entry : reply.toList()) {
            const QVariantMap fields = entry.toMap();
            proposals.append({fields.value(QStringLiteral("key")).toString(),
                              fields.value(QStringLiteral("current")).toString(),
                              fields.value(QStringLiteral("proposed")).toString(),
                              fields.value(QStringLiteral("reason")).toString()});
        }
        return proposals;
    }
};
