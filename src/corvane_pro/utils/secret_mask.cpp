/*
 * Masks secrets in text in two passes. The first replaces exact copies of registered values, which
 * sit in one process-wide list guarded by a mutex; the second uses patterns to catch values that
 * merely follow a credential-like name. Registration keeps the list ordered by length, and the
 * first pass relies on that order.
 */
#include "corvane_pro/utils/secret_mask.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

struct SecretRegistry {
    std::mutex mutex;
    std::vector<std::string> values;  // longest first

    static SecretRegistry& instance() {
        static SecretRegistry registry;
        return registry;
    }
};

void replace_every(std::string& text, const std::string& value) {
    // The search resumes behind the inserted marker. A registered value that is itself part of the
    // marker, such as "REDACTED", would otherwise be found again without end.
    for (std::size_t at = text.find(value); at != std::string::npos;
         at = text.find(value, at + std::strlen(MASKED_SECRET))) {
        text.replace(at, value.size(), MASKED_SECRET);
    }
}

}  // namespace

void register_secret(std::string_view value) {
    const std::string trimmed = trim_whitespace(std::string(value));
    if (trimmed.size() < MIN_MASKED_SECRET_LENGTH) return;
    SecretRegistry& registry = SecretRegistry::instance();
    std::lock_guard lock(registry.mutex);
    if (std::find(registry.values.begin(), registry.values.end(), trimmed) != registry.values.end()) return;
    registry.values.push_back(trimmed);
    // With "abcdefgh" and "abcdefgh12" both registered, replacing the shorter first would leave
    // "[REDACTED]12" and show the tail of the longer one.
    std::stable_sort(registry.values.begin(), registry.values.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void forget_secrets() {
    SecretRegistry& registry = SecretRegistry::instance();
    std::lock_guard lock(registry.mutex);
    registry.values.clear();
}

std::string mask_secrets(std::string_view text) {
    std::string masked(text);
    {
        SecretRegistry& registry = SecretRegistry::instance();
        std::lock_guard lock(registry.mutex);
        for (const std::string& value : registry.values) replace_every(masked, value);
    }
    // Cheap test first: most log lines hold none of the names.
    const std::string lower = to_lower_ascii(masked);
    // Each name the two patterns below can match must contain one of these lower-case words; a
    // name added there but not covered here would return early, unmasked.
    static constexpr const char* NAMES[] = {"apca", "auth", "api", "token", "secret", "password", "bearer"};
    if (std::none_of(std::begin(NAMES), std::end(NAMES),
                     [&lower](const char* name) { return lower.find(name) != std::string::npos; }))
        return masked;

    static const QRegularExpression SCHEME(QStringLiteral(R"(\b(bearer)(\s+)([^\s,;"'&]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Group 2 takes the separator with its opening quote and group 3 stops at the closing one, so
    // token = "abc" becomes token = "[REDACTED]".
    static const QRegularExpression ASSIGNMENT(
        QStringLiteral(
            R"((APCA[-_]API[-_]KEY[-_]ID|APCA[-_]API[-_]SECRET[-_]KEY|authorization|api[_\- ]?(?:secret|key)|)"
            R"(\btoken|\bpassword|\bsecret)([\s"'\\]*[=:][\s"'\\]*)([^\s,;"'&\\]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = QString::fromUtf8(masked);
    const QString replacement = QStringLiteral("\\1\\2") + QString::fromLatin1(MASKED_SECRET);
    // This order matters for "Authorization: Bearer abc". The assignment pattern takes "Bearer" as
    // the value, so running it first would remove the word that SCHEME needs and leave abc
    // readable.
    result.replace(SCHEME, replacement);
    result.replace(ASSIGNMENT, replacement);
    return result.toStdString();
}

}  // namespace corvane
