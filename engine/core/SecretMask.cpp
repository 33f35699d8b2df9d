/*
 * Shortens secrets to a recognisable tail and swaps them for it inside longer text.
 */
#include "engine/core/SecretMask.h"

namespace engine {

std::string MaskSecret(std::string_view secret) {
    // Short values would be shown whole by their last four characters.
    if (secret.size() <= 8) return "…";
    return "…" + std::string(secret.substr(secret.size() - 4));
}

std::string RedactSecrets(std::string text, std::span<const std::string> secrets) {
    for (const std::string& secret : secrets) {
        // An empty string is found at every position, so the loop below would never end.
        if (secret.empty()) continue;
        const std::string mask = MaskSecret(secret);
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), mask);
            // Continues behind the mask, so inserted text is not searched for the same secret
            // again.
            at += mask.size();
        }
    }
    return text;
}

}  // namespace engine
