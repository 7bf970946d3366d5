/*
 * A receive-side audio filter multiplies each 16-bit sample by a shared fixed-point gain.
 * sipua_playback_gain_set converts decibels to that factor and stores it atomically. decode loads
 * the factor once per frame and leaves the frame untouched at unity gain or in other formats.
 * update creates one zeroed state per stream and refuses formats other than S16LE.
 */
#include "PlaybackGain.h"

#include <re/re.h>
#include <rem/rem.h>
#include <baresip.h>

#include <math.h>
#include <stdatomic.h>

/* The factor in 1/65536 steps: read by whichever thread plays the audio. */
static atomic_int gain_q16 = 65536;

struct gain_st {
    struct aufilt_dec_st af; /* base, first */
};

static void destructor(void *arg)
{
    struct gain_st *st = arg;
    /* The state's list element is unlinked when mem_deref frees the state. */
    list_unlink(&st->af.le);
}

static int update(struct aufilt_dec_st **stp, void **ctx, const struct aufilt *af,
                  struct aufilt_prm *prm, const struct audio *au)
{
    struct gain_st *st;
    (void)ctx; (void)af; (void)au;

    if (!stp || !prm)
        return EINVAL;
    if (*stp)
        return 0;
    if (prm->fmt != AUFMT_S16LE)
        return ENOTSUP;
    st = mem_zalloc(sizeof(*st), destructor);
    if (!st)
        return ENOMEM;
    *stp = (struct aufilt_dec_st *)st;
    return 0;
}

static int decode(struct aufilt_dec_st *st, struct auframe *af)
{
    int q = atomic_load(&gain_q16);
    int16_t *s;
    size_t i;

    if (!st || !af)
        return EINVAL;
    if (q == 65536 || af->fmt != AUFMT_S16LE)
        return 0;
    s = af->sampv;
    for (i = 0; i < af->sampc; i++) {
        /* Example: 6 dB gives about 1.995, stored as 130762, so a sample of 20000 becomes 39905
           and is clamped to 32767. */
        int32_t v = (int32_t)(((int64_t)s[i] * q) >> 16);
        s[i] = (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    return 0;
}

static struct aufilt gain_filter = {
    .name = "vonari_gain",
    .decupdh = update,
    .dech = decode,
};

void sipua_playback_gain_register(void)
{
    aufilt_register(baresip_aufiltl(), &gain_filter);
}

void sipua_playback_gain_unregister(void)
{
    aufilt_unregister(&gain_filter);
}

void sipua_playback_gain_set(float db)
{
    double f = pow(10.0, db / 20.0);
    /* The factor is capped at 16 (about 24 dB). There is no lower bound, so a very negative dB
       value rounds to 0 and mutes the audio. */
    if (f > 16.0)
        f = 16.0;
    atomic_store(&gain_q16, (int)(f * 65536.0 + 0.5));
}
