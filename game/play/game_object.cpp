/*
 * Gives the base board object its shared behaviour (the common saved record, bounds, sprite
 * reach), builds objects by type number, and clears killed ones from a list. Saving writes the
 * type byte and a 1 before the common record, while loading reads only the common record. Create
 * uses nothrow new, so a failed allocation returns null just as an unknown type does.
 */
#include "game/play/game_object.h"

#include <algorithm>
#include <new>

#include "engine/core/archive.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "game/app/game_app.h"
#include "game/play/ball_sprite.h"
#include "game/play/coin.h"
#include "game/play/effect_emitter.h"
#include "game/play/explosion.h"
#include "game/play/frog.h"
#include "game/play/hole.h"

GameObject::GameObject(GameApp* application) : application_(application) {}

GameObject::~GameObject() = default;

void GameObject::Draw(Surface*, int, int) {}

int GameObject::GetSpriteReach() const
{
    // Only frame 0 is measured, and a missing set or an empty set gives 0. For example, a 40x24
    // frame reaches 20.
    Surface* frame = sprite_ && sprite_->GetFrameCount() > 0 ? sprite_->GetFrame(0) : nullptr;
    return frame ? std::max(frame->GetWidth(), frame->GetHeight()) / 2 : 0;
}

bool GameObject::Serialize(Stream* stream, bool saving)
{
    Archive archive(stream, saving);
    if (saving) {
        uint8_t type = static_cast<uint8_t>(type_), one = 1;
        archive.SerializeInt8(type);
        archive.SerializeInt8(one);
    }
    // Only x and y of the bounds go into the record, so width and height are not saved or loaded
    // here.
    archive.SerializeValue(bounds_.x.raw);
    archive.SerializeValue(bounds_.y.raw);
    archive.SerializeInt8(reserved_);
    // Reports whether every read or write on the archive worked.
    return archive.Succeeded();
}

void GameObject::SetBounds(const FixedRect& rect)
{
    // A rectangle with zero width and zero height moves the object but keeps its current size. If
    // either dimension is non-zero, all four fields are replaced.
    if (rect.w.raw == 0 && rect.h.raw == 0) {
        bounds_.x = rect.x;
        bounds_.y = rect.y;
    } else {
        bounds_ = rect;
    }
}

void GameObject::SetPositionAndSize(const FixedVec2& position, const FixedVec2& size)
{
    FixedRect rect;
    rect.Set(position.x, position.y, size.x, size.y);
    SetBounds(rect);
}

GameObject* ObjectFactory::Create(int type) const
{
    switch (type) {
    case kObjectBallSprite:
        return new (std::nothrow) BallSprite(application_, -1);
    case kObjectExplosion:
        return new (std::nothrow) Explosion(application_);
    case kObjectFrog:
        return new (std::nothrow) Frog(application_);
    case kObjectHole:
        return new (std::nothrow) Hole(application_);
    case kObjectStarEmitter:
        return new (std::nothrow) StarEmitter(application_);
    case kObjectTraceEmitter:
        return new (std::nothrow) TraceEmitter(application_);
    case kObjectSparkEmitter:
        return new (std::nothrow) SparkEmitter(application_);
    case kObjectCoin:
        return new (std::nothrow) Coin(application_);
    // Types outside 1..8, 0 included, give null. Callers must check the result either way.
    default:
        return nullptr;
    }
}

void PurgeDeadObjects(OwnedItemArray<GameObject>& list)
{
    // The index moves on only when nothing was removed, because DeleteAt shifts the later entries
    // down. Null entries are kept.
    for (int i = 0; i < list.Count();) {
        GameObject* object = list.Get(i);
        if (object && object->IsDead())
            list.DeleteAt(i);
        else
            ++i;
    }
}
