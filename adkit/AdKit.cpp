// The advertising, consent, device-settings and analytics kit.
