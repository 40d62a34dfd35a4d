#include "HideAndSeekItemNameBoard.h"

#include "engine/Actions.h"

namespace {

// Tags of the card-turn's actions, so that a new turn can stop what is left of the last one.
constexpr int kTurnAction = 1;
constexpr int kLabelAction = 2;
constexpr int kMarkAction = 3;

constexpr float kFoldTime = 0.12f;  // half of one fold: flat, or open again
constexpr unsigned kFolds = 4;

}  // namespace

rv::Ptr<HideAndSeekItemNameBoard> HideAndSeekItemNameBoard::createHideAndSeekItemNameBoard(
    const std::string& frameName, int kind) {
    rv::Ptr<HideAndSeekItemNameBoard> board(new HideAndSeekItemNameBoard());
    if (!board->initWithSpriteFrameName(frameName) || !board->initUI(frameName, kind)) return nullptr;
    return board;
}

bool HideAndSeekItemNameBoard::initUI(const std::string& /*frameName*/, int kind) {
    rv::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    nameLabel = rv::Label::createWithSystemFont("", "Arial", 28, rv::Size::ZERO, rv::TextHAlignment::LEFT,
                                                rv::TextVAlignment::TOP);
    // The plates are light: the default white ink would vanish on them.
    nameLabel->setTextColor(rv::Color4B(72, 44, 28, 255));
    nameLabel->setPosition(centre);
    addChild(nameLabel);

    finishMark =
        rv::Sprite::createWithSpriteFrameName(kind == 1 ? "mark_hintx6finish.png" : "mark_hintx8finish.png");
    if (finishMark) {
        finishMark->setPosition(centre);
        finishMark->setOpacity(0);
        addChild(finishMark);
    }
    return true;
}

void HideAndSeekItemNameBoard::setNameLabel(const std::string& name) { nameLabel->setString(name); }

void HideAndSeekItemNameBoard::selected() {
    if (!finishMark) return;
    // The fade of a turn still ending must not take the new mark away again.
    finishMark->stopActionByTag(kMarkAction);
    finishMark->setOpacity(255);
}

void HideAndSeekItemNameBoard::itemBeFound(const std::string& name) {
    stopActionByTag(kTurnAction);
    nameLabel->stopActionByTag(kLabelAction);
    setScale(1, 1);
    setFlippedY(false);

    rv::Ptr<rv::Sequence> fold =
        rv::Sequence::create(rv::ScaleTo::create(kFoldTime, 1, 0.01f), rv::CallFunc::create([this, name] {
                                 setNameLabel(name);
                                 setFlippedY(!isFlippedY());
                             }),
                             rv::ScaleTo::create(kFoldTime, 1, 1));
    rv::Ptr<rv::Repeat> turn = rv::Repeat::create(fold, kFolds);
    turn->setTag(kTurnAction);
    runAction(turn);

    rv::Ptr<rv::Sequence> labelFade = rv::Sequence::create(
        rv::FadeOut::create(kFoldTime), rv::DelayTime::create(kFoldTime * (2 * kFolds - 2)),
        rv::FadeIn::create(kFoldTime));
    labelFade->setTag(kLabelAction);
    nameLabel->runAction(labelFade);

    if (finishMark) {
        finishMark->stopActionByTag(kMarkAction);
        rv::Ptr<rv::Sequence> markFade = rv::Sequence::create(
            rv::DelayTime::create(kFoldTime * (2 * kFolds - 1)), rv::FadeOut::create(kFoldTime));
        markFade->setTag(kMarkAction);
        finishMark->runAction(markFade);
    }
}
