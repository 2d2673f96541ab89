// Operator sign-in. Over plain http on an address other than localhost the browser keeps no
// Secure cookie, so the page says so at once instead of seeming signed in.
import * as api from '../api.js';
import { field, h, heading, notice } from '../dom.js';

export function loginPage(onSignedIn, shownNotice) {
  const message = h('div', { className: 'message' });
  const name = h('input', { id: 'login-name', name: 'name', autocomplete: 'username', required: true, maxlength: 64 });
  const password = h('input', { id: 'login-password', name: 'password', type: 'password', autocomplete: 'current-password', required: true, maxlength: 256 });
  const submit = h('button', { type: 'submit', id: 'login-submit' }, 'Sign in');
  const form = h('form', { className: 'card narrow', id: 'login-form' },
    heading(1, 'Operator sign-in'),
    !window.isSecureContext && notice(api.INSECURE_MESSAGE, 'error'),
    shownNotice,
    field('Name', name),
    field('Password', password),
    submit,
    message);
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    message.replaceChildren();
    submit.disabled = true;
    try {
      onSignedIn(await api.signIn(name.value.trim(), password.value));
    } catch (e) {
      message.append(notice(e.message, 'error'));
    } finally {
      submit.disabled = false;
    }
  });
  return form;
}
