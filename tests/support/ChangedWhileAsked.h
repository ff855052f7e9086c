#pragma once
#include "core/app/MessageService.h"

#include <QStringList>

#include <functional>

// Another desk changes a row again while this desk's question about its first change is open.
// The first box whose text holds marker runs change and is answered "Ja" (or OK); a later one is
// answered "Nee" (or Cancel), so a second question leaves everything as stored. Every other box is
// answered "Ja" / OK (the "Weet u zeker ...?" before a delete). The texts of the marked boxes are
// kept in asked. The boxes are answered by default again once it goes.
class ChangedWhileAsked {
public:
    explicit ChangedWhileAsked(std::function<void()> change, QString marker = QStringLiteral("Toch wissen?"))
    {
        Msg::SetHandler([this, change = std::move(change), marker = std::move(marker)](const Msg::Request& r) {
            const auto pick = [&r](Msg::Button a, Msg::Button b) { return r.buttons.testFlag(a) ? a : r.buttons.testFlag(b) ? b : Msg::DefaultAnswer(r); };
            Msg::Answer answer;
            answer.text = r.defaultText;
            if (!r.text.contains(marker)) {
                answer.button = pick(Msg::Yes, Msg::Ok);
                return answer;
            }
            asked << r.text;
            if (asked.size() == 1) {
                change();
                answer.button = pick(Msg::Yes, Msg::Ok);
            } else {
                answer.button = pick(Msg::No, Msg::Cancel);
            }
            return answer;
        });
    }
    ~ChangedWhileAsked() { Msg::SetHandler({}); }
    ChangedWhileAsked(const ChangedWhileAsked&) = delete;
    ChangedWhileAsked& operator=(const ChangedWhileAsked&) = delete;

    QStringList asked;
};
