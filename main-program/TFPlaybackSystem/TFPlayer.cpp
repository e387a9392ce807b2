/*
 * Adapts the library's VideoPlayHelper to TFPlayer by passing each call straight on.
 */
#include "TFPlayer.h"

namespace {

class LibraryPlayer final : public TFPlayer {
public:
    LibraryPlayer(const TFCard::VideoInfo& info, TFCard::VideoPlayHelper::Callback callback)
        : m_helper(info, std::move(callback))
    {
    }
    int Play() override { return m_helper.Play(); }
    void Jump(int position, int playPosition) override { m_helper.Jump(position, playPosition); }
    void Stop() override { m_helper.Stop(); }
    // The helper's conversion to bool serves as the running state.
    bool Running() const override { return static_cast<bool>(m_helper); }

private:
    TFCard::VideoPlayHelper m_helper;
};

}  // namespace

TFPlayerFactory LibraryPlayerFactory()
{
    // Captures nothing, so it can be copied and called from any thread; each call makes a separate
    // session owning its callback.
    return [](const TFCard::VideoInfo& info, TFCard::VideoPlayHelper::Callback callback) {
        return std::make_unique<LibraryPlayer>(info, std::move(callback));
    };
}
