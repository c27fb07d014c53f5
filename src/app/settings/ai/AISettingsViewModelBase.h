#pragma once

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "app/settings/ai/AIServiceItems.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app::ai {

// The base of a settings page that lists the user's AI services of four kinds and saves, once,
// every kind the user has opened. Opening a kind (Initialize...) marks it for saving; saving it
// (Save...) clears the mark. A derived page overrides them to load and store its services.
class AISettingsViewModelBase : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QList<QObject*> chatServices READ ChatServiceObjects NOTIFY servicesChanged)
    Q_PROPERTY(QList<QObject*> audioServices READ AudioServiceObjects NOTIFY servicesChanged)
    Q_PROPERTY(QList<QObject*> translateServices READ TranslateServiceObjects NOTIFY servicesChanged)
    Q_PROPERTY(QList<QObject*> drawServices READ DrawServiceObjects NOTIFY servicesChanged)
public:
    explicit AISettingsViewModelBase(QObject* parent = nullptr);

    // The services of each kind; the base never fills them.
    QList<AIServiceItemViewModel*>& ChatServices() { return _chatServices; }
    QList<AIServiceItemViewModel*>& AudioServices() { return _audioServices; }
    QList<AIServiceItemViewModel*>& TranslateServices() { return _translateServices; }
    QList<AIServiceItemViewModel*>& DrawServices() { return _drawServices; }
    QList<AIServiceItemViewModel*>& Services(ServiceKind kind);
    QList<QObject*> ChatServiceObjects() const { return {_chatServices.begin(), _chatServices.end()}; }
    QList<QObject*> AudioServiceObjects() const { return {_audioServices.begin(), _audioServices.end()}; }
    QList<QObject*> TranslateServiceObjects() const { return {_translateServices.begin(), _translateServices.end()}; }
    QList<QObject*> DrawServiceObjects() const { return {_drawServices.begin(), _drawServices.end()}; }

    virtual QCoro::Task<> InitializeChatServicesAsync();
    virtual QCoro::Task<> InitializeAudioServicesAsync();
    virtual QCoro::Task<> InitializeTranslateServicesAsync();
    virtual QCoro::Task<> InitializeDrawServicesAsync();

    // Saves every marked kind: chat, translate, audio, draw. A call made while a run is under way
    // waits for that run to end and saves nothing itself. A save that fails ends the run (waiters
    // are released) and its exception reaches this call's caller; the failed kind stays marked.
    QCoro::Task<> CheckSaveServicesAsync();

    bool IsSaving() const { return _saving; }

signals:
    void saveRunFinished();
    void servicesChanged();

protected:
    virtual QCoro::Task<> SaveChatServicesAsync();
    virtual QCoro::Task<> SaveAudioServicesAsync();
    virtual QCoro::Task<> SaveTranslateServicesAsync();
    virtual QCoro::Task<> SaveDrawServicesAsync();

    bool _shouldSaveChatServices = false;
    bool _shouldSaveTranslateServices = false;
    bool _shouldSaveAudioServices = false;
    bool _shouldSaveDrawServices = false;

private:
    QCoro::Task<> RunSavesAsync();
    void FinishRun();

    bool _saving = false;
    QList<AIServiceItemViewModel*> _chatServices;
    QList<AIServiceItemViewModel*> _audioServices;
    QList<AIServiceItemViewModel*> _translateServices;
    QList<AIServiceItemViewModel*> _drawServices;
};

}  // namespace rz::app::ai
