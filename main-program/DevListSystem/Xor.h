#pragma once
// The earlier version's scrambler: bytes combined by exclusive or, first with a
// repeating 16-byte default key, then with a repeating 128-byte table. Applying it
// twice gives the original bytes.
#include <QByteArray>

class Xor {
public:
    // Any thread. The process-wide scrambler, made on first use from the configuration.
    static const Xor& Instance();

    // Any thread.
    QByteArray Apply(QByteArray data) const;

private:
    Xor();

    QByteArray m_key;
    QByteArray m_table;
};
