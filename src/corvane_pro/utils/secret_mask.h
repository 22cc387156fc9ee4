// The secrets this process knows (the active API key ID, secret and news key, whatever their
// source: vault, environment or this session only) and the masking that every log line,
// every error text shown in a box and every line on stderr passes through before it is
// written. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

inline constexpr const char* MASKED_SECRET = "[REDACTED]";
// Shorter values are too likely to occur in ordinary text ("secret", a ticker) to be masked
// everywhere; real keys are 20 and 40 characters.
inline constexpr std::size_t MIN_MASKED_SECRET_LENGTH = 8;

// Remembers a value to mask from now on (surrounding blanks ignored; short values ignored).
void register_secret(std::string_view value);

// Forgets every remembered value (tests).
void forget_secrets();

// The text with every remembered value replaced by "[REDACTED]" (longest first, so a value
// that contains another is masked whole), then every credential-looking assignment masked:
// a name (APCA-API-KEY-ID, APCA_API_SECRET_KEY, authorization, api key, api_secret, token,
// password, secret), then "=" or ":" (with quotes, blanks or backslashes around it), are kept
// and the value after them is replaced; so is the word after "Bearer". Ordinary sentences
// ("the API key and secret") stay as they are.
std::string mask_secrets(std::string_view text);

}  // namespace corvane
