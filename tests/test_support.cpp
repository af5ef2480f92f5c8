#include "test_support.h"

namespace zel::test {

MessageRecorder::MessageRecorder(MsgResult answer) : answer_(answer)
{
    SetMessageHook([this](const MessageRequest& r) {
        messages_.push_back(r);
        if (!queue_.empty()) {
            const MsgResult a = queue_.front();
            queue_.erase(queue_.begin());
            return a;
        }
        return answer_;
    });
}

MessageRecorder::~MessageRecorder() { SetMessageHook({}); }

QString MessageRecorder::Texts() const
{
    QString r;
    for (const auto& m : messages_) r += m.text + u'\n';
    return r;
}

QString TestDataDir() { return QStringLiteral(ZELMONT_TEST_DATA); }

} // namespace zel::test
