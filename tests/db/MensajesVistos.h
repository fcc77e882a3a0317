/*
 * An instance registers a responder with frmMsgBox for its own lifetime and appends each box's
 * text and title to a list the test compares.
 */
#pragma once
// Answers the program's message boxes in a test and keeps what each one showed.

#include "messages/frmMsgBox.h"

#include <QList>
#include <QString>
#include <QTest>

struct MensajeVisto {
    QString texto;
    QString titulo;
};

inline bool operator==(const MensajeVisto &a, const MensajeVisto &b)
{
    return a.texto == b.texto && a.titulo == b.titulo;
}

// QCOMPARE finds this by argument-dependent lookup and prints both messages on a mismatch.
inline char *toString(const MensajeVisto &m)
{
    return QTest::toString(QStringLiteral("[%1] %2").arg(m.titulo, m.texto));
}

class MensajesVistos {
public:
    MensajesVistos()
    {
        frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) { vistos.append({caja.Mensaje, caja.titulo}); });
    }
    ~MensajesVistos() { frmMsgBox::ResponderEnTests(nullptr); }
    // The responder holds this object's address.
    MensajesVistos(const MensajesVistos &) = delete;
    MensajesVistos &operator=(const MensajesVistos &) = delete;

    QList<MensajeVisto> vistos;
};
