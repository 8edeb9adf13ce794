#pragma once
// The questions and messages the core must put to the user. The desktop program answers with real
// dialogs; the command-line tool and the tests answer from a script.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velko {

enum class TPromptKind { Information, Warning, Error, Confirmation };
enum class TPromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TPromptResult { Ok, Cancel, Yes, No };

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    // Shows a message and returns the button the user pressed.
    virtual TPromptResult Ask(TPromptKind kind, const std::string& caption, const std::string& text,
                              TPromptButtons buttons) = 0;
    // The same with the button a bare Return presses. A prompt that cannot tell the default
    // button simply asks.
    virtual TPromptResult AskDefault(TPromptKind kind, const std::string& caption,
                                     const std::string& text, TPromptButtons buttons,
                                     TPromptResult defaultButton) {
        (void)defaultButton;
        return Ask(kind, caption, text, buttons);
    }

    // A plain message with an OK button.
    void Message(const std::string& text, TPromptKind kind = TPromptKind::Information,
                 const std::string& caption = "Velko") {
        Ask(kind, caption, text, TPromptButtons::Ok);
    }
};

// Answers from a queue (then with a fixed default) and records every message it was shown.
class TScriptedPrompt : public IUserPrompt {
public:
    struct Entry {
        TPromptKind kind;
        std::string caption;
        std::string text;
        TPromptButtons buttons;
        // The default button when the question named one.
        std::optional<TPromptResult> defaultButton = std::nullopt;
    };

    TPromptResult Ask(TPromptKind kind, const std::string& caption, const std::string& text,
                      TPromptButtons buttons) override;
    TPromptResult AskDefault(TPromptKind kind, const std::string& caption, const std::string& text,
                             TPromptButtons buttons, TPromptResult defaultButton) override;

    void QueueAnswer(TPromptResult answer) { answers_.push_back(answer); }
    void SetDefaultAnswer(TPromptResult answer) { default_ = answer; }
    const std::vector<Entry>& Shown() const { return shown_; }
    std::string LastText() const { return shown_.empty() ? std::string() : shown_.back().text; }
    void Clear() {
        shown_.clear();
        answers_.clear();
    }

private:
    std::deque<TPromptResult> answers_;
    std::vector<Entry> shown_;
    TPromptResult default_ = TPromptResult::Cancel;
};

// The process-wide prompt. Until a program installs its own, a scripted prompt that answers
// Cancel (and OK to plain messages) stands in, so the core never blocks on a missing dialog.
IUserPrompt& UserPrompt();
// Installs a prompt (not owned; nullptr restores the stand-in). Returns the previous one.
IUserPrompt* SetUserPrompt(IUserPrompt* prompt);

} // namespace velko
