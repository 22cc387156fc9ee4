#include "corvane_pro/security/credentials.h"

#include "corvane_pro/utils/text.h"

namespace corvane {

ApiCredentials ApiCredentials::normalized() const {
    return {trim_whitespace(alpaca_key), trim_whitespace(alpaca_secret), trim_whitespace(finnhub_key)};
}

bool ApiCredentials::has_alpaca() const {
    return !trim_whitespace(alpaca_key).empty() && !trim_whitespace(alpaca_secret).empty();
}

}  // namespace corvane
