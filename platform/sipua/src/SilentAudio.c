/*
 * Stands in for audio devices with a source that hands on zeroed frames and a player whose frames
 * go nowhere. Each stream allocated by baresip gets its own state with a libre timer, a frame
 * buffer and the handler to feed. The timer fires every 5 ms, and frames_due counts the frames
 * that are due by the jiffies clock, so the pace follows real time and not the timer's own drift.
 * Register must run before a stream names "silence", and unregister drops both.
 */
#include "SilentAudio.h"

#include <re/re.h>
#include <rem/rem.h>
#include <baresip.h>

#include <string.h>

/* PACE_MS is the frame length when the stream asks for none, and a quarter of it is the tick;
   MAX_CATCH_UP caps the frames one tick may hand on. */
enum { PACE_MS = 20, MAX_CATCH_UP = 10 };

struct ausrc_st {
    struct tmr tmr;
    uint64_t next;   /* when the next frame is due, in jiffies */
    uint32_t ptime;
    size_t sampc;
    int fmt;
    void *sampv;
    ausrc_read_h *rh;
    void *arg;
};

struct auplay_st {
    struct tmr tmr;
    uint64_t next;
    uint32_t ptime;
    size_t sampc;
    int fmt;
    void *sampv;
    auplay_write_h *wh;
    void *arg;
};

static struct ausrc *silent_src;
static struct auplay *silent_play;

/* Frames due since the last tick; a late tick catches up, within reason. */
static unsigned frames_due(uint64_t *next, uint32_t ptime)
{
    uint64_t now = tmr_jiffies();
    unsigned n = 0;

    /* With ptime 20 and next 50 ms behind now, the loop runs three times (next ends 10 ms ahead)
       and returns 3. When more than ten frames are owed, the rest are dropped and the schedule
       restarts one ptime from now. */
    while (*next <= now && n < MAX_CATCH_UP) {
        *next += ptime;
        ++n;
    }
    if (*next <= now)
        *next = now + ptime;
    return n;
}

static void src_tick(void *arg)
{
    struct ausrc_st *st = arg;
    unsigned n = frames_due(&st->next, st->ptime);

    while (n--) {
        struct auframe af;
        /* The buffer is cleared before each frame, so every frame handed to the read handler is
           silence. */
        memset(st->sampv, 0, st->sampc * aufmt_sample_size(st->fmt));
        auframe_init(&af, st->fmt, st->sampv, st->sampc);
        st->rh(&af, st->arg);
    }
    /* The 5 ms tick is finer than any frame, so a frame goes out at most about 5 ms after it is
       due. */
    tmr_start(&st->tmr, PACE_MS / 4, src_tick, st);
}

static void play_tick(void *arg)
{
    struct auplay_st *st = arg;
    unsigned n = frames_due(&st->next, st->ptime);

    while (n--) {
        struct auframe af;
        /* The write handler fills the buffer, and nothing here reads it back, so the played audio
           is discarded. */
        auframe_init(&af, st->fmt, st->sampv, st->sampc);
        st->wh(&af, st->arg);
    }
    tmr_start(&st->tmr, PACE_MS / 4, play_tick, st);
}

static void src_destructor(void *arg)
{
    struct ausrc_st *st = arg;
    tmr_cancel(&st->tmr);
    mem_deref(st->sampv);
}

static void play_destructor(void *arg)
{
    struct auplay_st *st = arg;
    tmr_cancel(&st->tmr);
    mem_deref(st->sampv);
}

static size_t frame_samples(uint32_t srate, uint8_t ch, uint32_t *ptime)
{
    if (!*ptime)
        *ptime = PACE_MS;
    /* Samples across all channels: 8000 Hz, one channel and 20 ms give 160. */
    return (size_t)srate * ch * *ptime / 1000;
}

static int src_alloc(struct ausrc_st **stp, const struct ausrc *as,
                     struct media_ctx **ctx, struct ausrc_prm *prm,
                     const char *device, ausrc_read_h *rh,
                     ausrc_error_h *errh, void *arg)
{
    struct ausrc_st *st;
    (void)as; (void)ctx; (void)device; (void)errh;

    if (!stp || !prm || !rh)
        return EINVAL;
    st = mem_zalloc(sizeof(*st), src_destructor);
    if (!st)
        return ENOMEM;
    st->ptime = prm->ptime;
    st->sampc = frame_samples(prm->srate, prm->ch, &st->ptime);
    st->fmt = prm->fmt;
    st->rh = rh;
    st->arg = arg;
    /* The buffer is sized for a single frame in the stream's sample format and is reused for every
       frame. */
    st->sampv = mem_zalloc(st->sampc * aufmt_sample_size(st->fmt), NULL);
    if (!st->sampv) {
        mem_deref(st);
        return ENOMEM;
    }
    tmr_init(&st->tmr);
    /* The first frame is due one ptime after allocation, when the first timer fires. */
    st->next = tmr_jiffies() + st->ptime;
    tmr_start(&st->tmr, st->ptime, src_tick, st);
    *stp = st;
    return 0;
}

static int play_alloc(struct auplay_st **stp, const struct auplay *ap,
                      struct auplay_prm *prm, const char *device,
                      auplay_write_h *wh, void *arg)
{
    struct auplay_st *st;
    (void)ap; (void)device;

    if (!stp || !prm || !wh)
        return EINVAL;
    st = mem_zalloc(sizeof(*st), play_destructor);
    if (!st)
        return ENOMEM;
    st->ptime = prm->ptime;
    st->sampc = frame_samples(prm->srate, prm->ch, &st->ptime);
    st->fmt = prm->fmt;
    st->wh = wh;
    st->arg = arg;
    st->sampv = mem_zalloc(st->sampc * aufmt_sample_size(st->fmt), NULL);
    if (!st->sampv) {
        mem_deref(st);
        return ENOMEM;
    }
    tmr_init(&st->tmr);
    st->next = tmr_jiffies() + st->ptime;
    tmr_start(&st->tmr, st->ptime, play_tick, st);
    *stp = st;
    return 0;
}

int sipua_silent_audio_register(void)
{
    int err = ausrc_register(&silent_src, baresip_ausrcl(), "silence", src_alloc);
    if (!err)
        err = auplay_register(&silent_play, baresip_auplayl(), "silence", play_alloc);
    /* If the player fails after the source succeeded, the source is dropped too, so either both
       are registered or neither is. */
    if (err)
        sipua_silent_audio_unregister();
    return err;
}

void sipua_silent_audio_unregister(void)
{
    silent_src = mem_deref(silent_src);
    silent_play = mem_deref(silent_play);
}
