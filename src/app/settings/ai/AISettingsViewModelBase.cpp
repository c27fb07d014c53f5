/*
 * Keeps four lists of AI services, one per kind, with a flag per kind telling whether that kind is
 * due for saving. The Initialize methods raise a flag, the Save methods lower it, and
 * CheckSaveServicesAsync runs the saves of the raised ones through RunSavesAsync. One run goes at
 * a time: _saving guards it and the saveRunFinished signal wakes the calls that wait for it.
 */
#include "app/settings/ai/AISettingsViewModelBase.h"

#include <exception>

#include <qcoro/qcorosignal.h>

namespace rz::app::ai {

AISettingsViewModelBase::AISettingsViewModelBase(QObject* parent) : kit::ViewModelBase(parent) {}

// Hands out the live list, so a change made through the reference emits no servicesChanged by
// itself.
QList<AIServiceItemViewModel*>& AISettingsViewModelBase::Services(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::Audio: return _audioServices;
    case ServiceKind::Translate: return _translateServices;
    case ServiceKind::Draw: return _drawServices;
    case ServiceKind::Chat: break;
    }
    return _chatServices;
}

QCoro::Task<> AISettingsViewModelBase::InitializeChatServicesAsync() {
    _shouldSaveChatServices = true;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::InitializeAudioServicesAsync() {
    _shouldSaveAudioServices = true;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::InitializeTranslateServicesAsync() {
    _shouldSaveTranslateServices = true;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::InitializeDrawServicesAsync() {
    _shouldSaveDrawServices = true;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::SaveChatServicesAsync() {
    _shouldSaveChatServices = false;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::SaveAudioServicesAsync() {
    _shouldSaveAudioServices = false;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::SaveTranslateServicesAsync() {
    _shouldSaveTranslateServices = false;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::SaveDrawServicesAsync() {
    _shouldSaveDrawServices = false;
    co_return;
}

QCoro::Task<> AISettingsViewModelBase::CheckSaveServicesAsync() {
    if (_saving) {
        // The signal carries no outcome, so a waiting call returns normally even when the run it
        // waited for failed.
        co_await qCoro(this, &AISettingsViewModelBase::saveRunFinished);
        co_return;
    }
    if (!_shouldSaveChatServices && !_shouldSaveTranslateServices && !_shouldSaveAudioServices &&
        !_shouldSaveDrawServices)
        co_return;
    // Set before the first suspension, so that a call arriving while a save is suspended sees the
    // run and waits.
    _saving = true;
    // Held until FinishRun has run; otherwise a failed save would leave _saving set and every
    // later call waiting.
    std::exception_ptr failure;
    try {
        co_await RunSavesAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    FinishRun();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> AISettingsViewModelBase::RunSavesAsync() {
    // Each flag is read when its turn comes: an earlier save may have changed it.
    if (_shouldSaveChatServices) co_await SaveChatServicesAsync();
    if (_shouldSaveTranslateServices) co_await SaveTranslateServicesAsync();
    if (_shouldSaveAudioServices) co_await SaveAudioServicesAsync();
    if (_shouldSaveDrawServices) co_await SaveDrawServicesAsync();
}

void AISettingsViewModelBase::FinishRun() {
    // Cleared before the signal, so code resumed by it can start a new run.
    _saving = false;
    emit saveRunFinished();
}

}  // namespace rz::app::ai
