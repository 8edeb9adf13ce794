#include "files/TxUserPrompt.h"

namespace velko {

TPromptResult TScriptedPrompt::Ask(TPromptKind kind, const std::string& caption,
                                   const std::string& text, TPromptButtons buttons) {
    shown_.push_back({kind, caption, text, buttons, std::nullopt});
    if (!answers_.empty()) {
        TPromptResult r = answers_.front();
        answers_.pop_front();
        return r;
    }
    if (buttons == TPromptButtons::Ok) return TPromptResult::Ok;
    return default_;
}

TPromptResult TScriptedPrompt::AskDefault(TPromptKind kind, const std::string& caption,
                                          const std::string& text, TPromptButtons buttons,
                                          TPromptResult defaultButton) {
    const TPromptResult r = Ask(kind, caption, text, buttons);
    shown_.back().defaultButton = defaultButton;
    return r;
}

namespace {
TScriptedPrompt& StandIn() {
    static TScriptedPrompt prompt;
    return prompt;
}
IUserPrompt* g_prompt = nullptr;
} // namespace

IUserPrompt& UserPrompt() {
    return g_prompt ? *g_prompt : StandIn();
}

IUserPrompt* SetUserPrompt(IUserPrompt* prompt) {
    IUserPrompt* old = g_prompt;
    g_prompt = prompt;
    return old;
}

} // namespace velko
