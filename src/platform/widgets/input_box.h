#pragma once
// The input box: caption, prompt, one edit line of at most 255 characters prefilled with a
// text, "OK" and "Abbrechen". Modal; the text only on "OK".

#include <QString>
#include <optional>

namespace pallidor {

inline constexpr int kInputBoxMaxLength = 255;

std::optional<QString> showInputBox(const QString& caption, const QString& prompt,
                                    const QString& text = {});

}  // namespace pallidor
