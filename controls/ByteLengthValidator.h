#pragma once

#include <QValidator>

namespace kivotra {

// Stops typing at a field's size in code page 949 bytes (a Hangul syllable
// counts two), so what is typed is what is stored.
class ByteLengthValidator : public QValidator {
    Q_OBJECT
public:
    ByteLengthValidator(int maxBytes, QObject *parent);
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_maxBytes;
};

} // namespace kivotra
